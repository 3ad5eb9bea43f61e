#include <gtest/gtest.h>

#include "tests/spectra/read_all.h"
#include "tests/test_helpers.h"

using spectra::Format;

TEST(DetectFormat, TellsTheFormatByContent) {
    struct Case {
        const char* head;
        std::optional<Format> format;
    } cases[] = {
        {"195.1 100\n", Format::Text},
        {"# scan 12\n\n195.1\t100\n", Format::Text},
        {"#SEC MZ INT\n61.5 195.1 100\n", Format::Text},
        {"", Format::Text},
        {"BEGIN IONS\nPEPMASS=195\n", Format::Mgf},
        {"\xEF\xBB\xBF" "COM=x\nCHARGE=2+\n\nbegin ions\n", Format::Mgf},
        {"Name: caffeine\nNum Peaks: 1\n", Format::Msp},
        {"NAME: caffeine\n", Format::Msp},
        {"ACCESSION: MSBNK-X\nRECORD_TITLE: x\n", Format::MassBank},
        {"<?xml version=\"1.0\"?>\n<indexedmzML xmlns=\"x\">\n<mzML>", Format::MzML},
        {"<?xml version=\"1.0\"?>\n<mzML xmlns=\"x\">", Format::MzML},
        {"<?xml version=\"1.0\"?>\n<mzXML xmlns=\"x\">", Format::MzXML},
        {"<?xml version=\"1.0\"?>\n<html>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(spectra::DetectFormat(c.head), c.format);
    }
}

class OpenSpectraTest : public ScratchFolder {};

// The name says nothing: an MGF named .txt is an MGF.
TEST_F(OpenSpectraTest, ReadsByContentWhateverTheName) {
    const auto steps = spectra_test::ReadPath(write("scan.txt", "BEGIN IONS\nPEPMASS=195\n100 5\nEND IONS\n"));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].spectrum.precursorMz, 195.0);
}

TEST_F(OpenSpectraTest, RefusesWhatIsNoFileOfSpectra) {
    struct Case {
        std::string path;
        std::string problem;
    } cases[] = {
        {path("missing.mzML"), path("missing.mzML") + ": cannot be opened"},
        {folder.string(), folder.string() + ": is a folder, not a file of spectra"},
        {write("run.mzML.gz", std::string("\x1f\x8b\x08\x00", 4) + "rest"), path("run.mzML.gz") + ": is compressed (gzip); unpack it first (gunzip)"},
        {write("page.xml", "<?xml version=\"1.0\"?><html></html>"), path("page.xml") + ": is an XML file but neither mzML nor mzXML"},
        // Read as a text spectrum without peaks, it annotated nothing and said so nowhere.
        {write("empty.mzML", ""), path("empty.mzML") + ": is empty: it holds no spectrum"},
        {write("blank.mgf", "\n  \r\n\t\n"), path("blank.mgf") + ": is empty: it holds no spectrum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            spectra::OpenSpectra(c.path);
            ADD_FAILURE() << "opened";
        } catch (const fileio::Problem& problem) {
            EXPECT_EQ(problem.what, c.problem);
            EXPECT_EQ(problem.where, c.path);
        }
    }
}

// An XML file that claims to be mzML but is not one is refused in words.
TEST_F(OpenSpectraTest, RefusesBrokenXmlInWords) {
    for (const char* text : {"<?xml version=\"1.0\"?>\n<mzML>", "<mzML><run><spectrumList count=\"1\"><spectrum id=\"x\" index=\"0\"",
                             "<?xml version=\"1.0\"?>\n<mzXML><msRun><scan num=\"1\" peaksCount=\"1\"><peaks>"}) {
        SCOPED_TRACE(text);
        const std::string path = write("broken.mzML", text);
        try {
            const auto steps = spectra_test::ReadPath(path);
            for (const auto& step : steps) EXPECT_TRUE(step.skipped);
        } catch (const fileio::Problem& problem) {
            EXPECT_EQ(problem.what.rfind(path + " ", 0), 0u) << problem.what;
        }
    }
}
