// The two modal popups. Both go through the seam of toolkit_testing.h: a test's
// responder answers instead of a dialog.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "shell/toolkit.h"
#include "shell/toolkit/registry.h"

using namespace toolkit;

// Blocks until the user closes the box. The responder is asked before the check for an
// application, so it can answer where no QApplication exists.
int MessagePopup(const std::string& title, const std::string& message) {
    const auto& responder = state().responder;
    if (responder.message) {
        responder.message(title, message);
        return 0;
    }
    if (!QApplication::instance()) return TK_ERR_NOT_STARTED;
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(message),
                    QMessageBox::Ok);
    box.exec();
    return 0;
}

namespace {

// With the pattern "*.txt", a restricted request offers that filter alone and an unrestricted one
// adds all files. An empty pattern leaves all files as the only choice, even when restricted.
QStringList nameFilters(const FileSelectRequest& request) {
    QStringList filters;
    const QString pattern = QString::fromStdString(request.defaultFileSpec);
    if (!pattern.isEmpty()) filters << pattern;
    if (!request.restrictExtension || filters.isEmpty()) filters << "All files (*)";
    return filters;
}

// Writes *path only when a file was chosen; after a cancel or an error the caller's string is
// unchanged.
int showFileDialog(const FileSelectRequest& request, std::string* path) {
    if (!QApplication::instance()) return TK_ERR_NOT_STARTED;
    const QString directory = request.defaultDirectory.empty()
                                  ? QDir::currentPath()
                                  : QString::fromStdString(request.defaultDirectory);
    QFileDialog dialog(nullptr, QString::fromStdString(request.title), directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters(request));
    // Qt's ReadOnly option also turns off renaming and deleting within the dialog, not just making
    // directories.
    if (!request.allowMakeDirectory) dialog.setOption(QFileDialog::ReadOnly);
    switch (request.buttonLabel) {
    case VAL_SAVE_BUTTON:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case VAL_LOAD_BUTTON:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    default:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setLabelText(QFileDialog::Accept, "Select");
        break;
    }
    if (request.restrictDirectory) {
        // Keep the user in the directory the program chose.
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, directory](const QString& d) {
            // Comparing QDir objects instead of strings treats different spellings of the same
            // directory as equal, so only a real move is reversed.
            if (QDir(d) != QDir(directory)) dialog.setDirectory(directory);
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return VAL_NO_FILE_SELECTED;
    const QString chosen = dialog.selectedFiles().first();
    *path = QDir::toNativeSeparators(chosen).toStdString();
    // The result depends on the disk, not on the button: a save onto an existing name reports an
    // existing file.
    return QFileInfo::exists(chosen) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}

}  // namespace

// A responder receives the same request and path pointer as the dialog would, and its return value
// is passed on unchanged.
int FileSelectPopup(const FileSelectRequest& request, std::string* path) {
    const auto& responder = state().responder;
    if (responder.fileSelect) return responder.fileSelect(request, path);
    return showFileDialog(request, path);
}
