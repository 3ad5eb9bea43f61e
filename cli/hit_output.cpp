/*
 * Sends text either to a stream or, when a path is given, to a whole-file writer that finish()
 * commits. Callers write any number of times and then call finish() once; both return false on
 * failure, after the reason has gone to the error stream.
 */
#include "cli/hit_output.h"

#include <utility>

#include "fileio/problem.h"

namespace cli {

using fileio::Problem;

HitOutput::HitOutput(std::ostream& out, std::ostream& err, const std::string& path, std::string command)
    : out_(out), err_(err), path_(path), command_(std::move(command)) {
    if (path.empty()) return;
    file_ = std::make_unique<fileio::WholeFileWriter>(path);
    if (file_->error() != 0)
        throw Problem{"--output " + path + ": cannot be written: " + fileio::DescribeSaveError(file_->error()),
                      "--output"};
}

bool HitOutput::write(std::string_view text) {
    if (file_) {
        if (file_->write(text)) return true;
        return failed();
    }
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out_ ? true : failed();
}

bool HitOutput::finish() {
    if (file_) return file_->commit() == 0 || failed();
    // Buffered text may fail only when flushed, so the stream is tested again afterwards.
    out_.flush();
    return out_ ? true : failed();
}

bool HitOutput::failed() {
    // One message is enough even if the caller keeps writing after a failure.
    if (!reported_) {
        if (file_)
            err_ << command_ << ": the results could not be written to " << path_ << ": "
                 << fileio::DescribeSaveError(file_->error()) << "; the file is left as it was\n";
        else
            err_ << command_ << ": the results could not be written to standard output\n";
    }
    reported_ = true;
    return false;
}

}  // namespace cli
