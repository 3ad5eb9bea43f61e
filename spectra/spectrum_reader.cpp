#include "spectra/spectrum_reader.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "spectra/format_readers.h"
#include "spectra/text_fields.h"

namespace spectra {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(start[i]))) return false;
    return true;
}

// "KEY=value" with a key of letters, digits and underscores: a search setting
// before an MGF's first block.
bool isMgfSetting(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return false;
    for (char c : line.substr(0, equals))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

std::optional<Format> DetectFormat(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return Format::Text;
    if (head[first] == '<') {
        // The root element decides; the XML declaration and comments come before it.
        const std::size_t mzml = std::min(head.find("<mzML"), head.find("<indexedmzML"));
        const std::size_t mzxml = head.find("<mzXML");
        if (mzml == std::string_view::npos && mzxml == std::string_view::npos) return std::nullopt;
        return mzml < mzxml ? Format::MzML : Format::MzXML;
    }
    bool mgfSettings = false;
    std::size_t at = first;
    while (at < head.size()) {
        std::size_t end = head.find_first_of("\r\n", at);
        // The last line of a cut head may be cut too: only whole lines count.
        if (end == std::string_view::npos) {
            if (head.size() == kDetectBytes) break;
            end = head.size();
        }
        const std::string_view line = Trim(head.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (startsWithIgnoringCase(line, "BEGIN IONS")) return Format::Mgf;
        if (line.rfind("ACCESSION:", 0) == 0) return Format::MassBank;
        if (startsWithIgnoringCase(line, "NAME:")) return Format::Msp;
        if (isMgfSetting(line)) {
            mgfSettings = true;
            continue;
        }
        return mgfSettings ? Format::Mgf : Format::Text;
    }
    return mgfSettings ? Format::Mgf : Format::Text;
}

std::unique_ptr<SpectrumReader> ReadSpectra(std::unique_ptr<std::istream> in, const std::string& name, Format format) {
    switch (format) {
    case Format::Text: return MakeTextReader(std::move(in), name);
    case Format::Mgf: return MakeMgfReader(std::move(in), name);
    case Format::Msp: return MakeMspReader(std::move(in), name);
    case Format::MassBank: return MakeMassBankReader(std::move(in), name);
    case Format::MzML:
    case Format::MzXML: return MakeXmlReader(std::move(in), name, format);
    }
    throw fileio::Problem{name + ": of no known format", name};
}

std::unique_ptr<SpectrumReader> OpenSpectra(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw fileio::Problem{path + ": is a folder, not a file of spectra", path};
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*in) throw fileio::Problem{path + ": cannot be opened", path};
    std::string head(kDetectBytes, '\0');
    in->read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in->gcount()));
    if (in->bad()) throw fileio::Problem{path + ": could not be read to its end", path};
    if (head.size() >= 2 && head[0] == '\x1f' && head[1] == '\x8b')
        throw fileio::Problem{path + ": is compressed (gzip); unpack it first (gunzip)", path};
    // Nothing but blank space is no spectrum at all, rather than one without peaks.
    if (head.find_first_not_of(" \t\r\n") == std::string::npos)
        throw fileio::Problem{path + ": is empty: it holds no spectrum", path};
    const std::optional<Format> format = DetectFormat(head);
    if (!format)
        throw fileio::Problem{path + ": is an XML file but neither mzML nor mzXML", path};
    in->clear();
    in->seekg(0);
    return ReadSpectra(std::move(in), path, *format);
}

}  // namespace spectra
