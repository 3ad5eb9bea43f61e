// The modal popups. All go through the seam of toolkit_testing.h: a test's
// responder answers instead of a dialog.
#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/registry.h"

using namespace toolkit;

int MessagePopup(const std::string& title, const std::string& message) {
    const auto& responder = ToolkitState().responder;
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

QStringList nameFilters(const FileSelectRequest& request) {
    QStringList filters;
    const QString pattern = QString::fromStdString(request.defaultFileSpec);
    if (!pattern.isEmpty()) filters << pattern;
    for (const std::string& other : request.otherFileSpecs) filters << QString::fromStdString(other);
    if (!request.restrictExtension || filters.isEmpty()) filters << "All files (*)";
    return filters;
}

int showFileDialog(const FileSelectRequest& request, std::string* path) {
    if (!QApplication::instance()) return TK_ERR_NOT_STARTED;
    const QString directory = request.defaultDirectory.empty()
                                  ? QDir::currentPath()
                                  : QString::fromStdString(request.defaultDirectory);
    QFileDialog dialog(nullptr, QString::fromStdString(request.title), directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters(request));
    if (!request.otherFileSpecs.empty()) {
        // "*.tsv" picked: "hits" is saved as "hits.tsv".
        auto suffixOf = [](const QString& filter) { return filter.section('.', -1).remove(')').trimmed(); };
        dialog.setDefaultSuffix(suffixOf(QString::fromStdString(request.defaultFileSpec)));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    }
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
            if (QDir(d) != QDir(directory)) dialog.setDirectory(directory);
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return VAL_NO_FILE_SELECTED;
    const QString chosen = dialog.selectedFiles().first();
    *path = QDir::toNativeSeparators(chosen).toStdString();
    return QFileInfo::exists(chosen) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}

}  // namespace

namespace {

std::string folderKey(const FileSelectRequest& request) { return "folders/" + request.title; }

// "hits" saved under "*.csv" is "hits.csv": a name typed without an extension
// gets the dialog's own.
void addDefaultExtension(const FileSelectRequest& request, std::string* path) {
    const std::string& pattern = request.defaultFileSpec;
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 || pattern.find_first_of("*?[", 2) != std::string::npos) return;
    const std::filesystem::path chosen(*path);
    if (chosen.filename().empty() || !chosen.extension().empty()) return;
    *path += pattern.substr(1);
}

}  // namespace

int FileSelectPopup(const FileSelectRequest& asked, std::string* path) {
    // Each dialog opens in the folder it was last left in.
    FileSelectRequest request = asked;
    if (!request.restrictDirectory) {
        const std::string last = GetSetting(folderKey(request));
        std::error_code ignored;
        if (!last.empty() && std::filesystem::is_directory(last, ignored)) request.defaultDirectory = last;
    }
    const auto& responder = ToolkitState().responder;
    int result = responder.fileSelect ? responder.fileSelect(request, path) : showFileDialog(request, path);
    if (result <= 0 || path->empty()) return result;
    if (request.buttonLabel == VAL_SAVE_BUTTON) {
        const std::string before = *path;
        addDefaultExtension(request, path);
        std::error_code ignored;
        if (*path != before) result = std::filesystem::exists(*path, ignored) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
    }
    const std::filesystem::path folder = std::filesystem::path(*path).parent_path();
    if (!folder.empty()) SetSetting(folderKey(request), folder.string());
    return result;
}

std::string ChooseFileToLoad(const std::string& title, const std::string& fileSpec) {
    FileSelectRequest request;
    request.defaultDirectory = UserDesktopFolder();
    request.defaultFileSpec = fileSpec;
    request.title = title;
    request.buttonLabel = VAL_LOAD_BUTTON;
    std::string path;
    if (FileSelectPopup(request, &path) <= 0) return {};
    return path;
}

namespace {

int showCheckList(CheckListRequest& request) {
    if (!QApplication::instance()) return TK_ERR_NOT_STARTED;
    QDialog dialog;
    dialog.setWindowTitle(QString::fromStdString(request.title));
    auto* layout = new QVBoxLayout(&dialog);

    auto* list = new QGroupBox(QString::fromStdString(request.listLabel));
    auto* grid = new QGridLayout(list);
    const int rowsPerColumn = std::max(1, request.rowsPerColumn);
    std::vector<QCheckBox*> items;
    for (std::size_t i = 0; i < request.items.size(); ++i) {
        auto* box = new QCheckBox(QString::fromStdString(request.items[i].label));
        box->setChecked(request.items[i].checked);
        grid->addWidget(box, static_cast<int>(i) % rowsPerColumn, static_cast<int>(i) / rowsPerColumn);
        items.push_back(box);
    }
    layout->addWidget(list);

    auto* form = new QFormLayout;
    auto* field = new QLineEdit(QString::fromStdString(request.fieldText));
    field->setMinimumWidth(260);
    form->addRow(QString::fromStdString(request.fieldLabel), field);
    layout->addLayout(form);

    std::vector<QCheckBox*> options;
    for (const CheckItem& option : request.options) {
        auto* box = new QCheckBox(QString::fromStdString(option.label));
        box->setChecked(option.checked);
        layout->addWidget(box);
        options.push_back(box);
    }
    if (!request.note.empty()) {
        auto* note = new QLabel(QString::fromStdString(request.note));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted) return 0;
    for (std::size_t i = 0; i < items.size(); ++i) request.items[i].checked = items[i]->isChecked();
    for (std::size_t i = 0; i < options.size(); ++i) request.options[i].checked = options[i]->isChecked();
    request.fieldText = field->text().toStdString();
    return 1;
}

}  // namespace

int CheckListPopup(CheckListRequest& request) {
    const auto& responder = ToolkitState().checkListResponder;
    if (responder) {
        // The responder works on a copy, so that a Cancel leaves the request alone.
        CheckListRequest answer = request;
        const int pressed = responder(answer);
        if (pressed == 1) request = std::move(answer);
        return pressed;
    }
    return showCheckList(request);
}

namespace {

int showListChoice(const ListChoiceRequest& request, int* chosen) {
    if (!QApplication::instance()) return TK_ERR_NOT_STARTED;
    QDialog dialog;
    dialog.setWindowTitle(QString::fromStdString(request.title));
    auto* layout = new QVBoxLayout(&dialog);
    if (!request.label.empty()) {
        auto* label = new QLabel(QString::fromStdString(request.label));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* list = new QListWidget;
    for (const std::string& item : request.items) list->addItem(QString::fromStdString(item));
    list->setMinimumWidth(420);
    if (*chosen >= 0 && *chosen < list->count()) list->setCurrentRow(*chosen);
    else if (list->count() > 0) list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return 0;
    *chosen = list->currentRow();
    return 1;
}

}  // namespace

int ListChoicePopup(const ListChoiceRequest& request, int* chosen) {
    const auto& responder = ToolkitState().listChoiceResponder;
    if (responder) {
        int answer = *chosen;
        const int pressed = responder(request, &answer);
        // An answer outside the list is no entry: the popup stays unanswered.
        if (pressed != 1 || answer < 0 || answer >= static_cast<int>(request.items.size())) return 0;
        *chosen = answer;
        return 1;
    }
    return showListChoice(request, chosen);
}
