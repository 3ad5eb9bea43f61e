"""The README's Python example runs as written and prints what the README shows."""

import contextlib
import io
import os
import re

README = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")


def test_readme_python_example_prints_what_it_shows():
    text = open(README, encoding="utf-8").read()
    section = text[text.index("## Python\n"):]
    section = section[:section.index("\n## ", 1)]
    blocks = re.findall(r"```(\w*)\n(.*?)```", section, re.S)
    code = [body for kind, body in blocks if kind == "python"]
    shown = [body for kind, body in blocks if kind == ""]
    assert len(code) == 1 and len(shown) == 1
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(code[0], "README.md", "exec"), {})
    assert printed.getvalue() == shown[0]
