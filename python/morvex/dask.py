"""Annotating peak tables with Dask: placeholder until the map lands."""
