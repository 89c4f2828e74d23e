// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtFileDialogs.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

QString QtNameFilter(const std::string& filter) {
    const QString f = QString::fromUtf8(filter);
    const QString description = f.section(QLatin1Char('|'), 0, 0);
    QStringList patterns;
    for (const QString& p : f.section(QLatin1Char('|'), 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        patterns << p;
        if (p.toLower() != p)
            patterns << p.toLower();
    }
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace {

std::string bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The names in the dialog's name field, as typed or as the dialog filled it in from the list: one name,
// or several in double quotes; relative ones in the dialog's folder. Qt's own answer drops typed names
// that do not exist whenever a typed name also matches a file in the list.
QStringList namesInField(const QFileDialog& dialog) {
    const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = field ? field->text().trimmed() : QString();
    QStringList names;
    if (text.contains(QLatin1Char('"'))) {
        const QStringList tokens = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < tokens.size(); i += 2)
            names << tokens[i];
    } else if (!text.isEmpty()) {
        names << text;
    }
    QStringList paths;
    for (const QString& n : names)
        paths << (QDir::isAbsolutePath(n) ? n : dialog.directory().filePath(n));
    return paths;
}

// A dialog that hands back whatever names were chosen or typed, existing or not. Qt's own dialog takes
// typed names that do not exist only in its "any file" mode, which picks one file from the list; with
// several its list is switched to extended selection, and typed names may be several quoted ones.
std::vector<std::string> runDialog(QWidget* parent, const std::string& filter, bool several,
                                   QFileDialog::AcceptMode accept) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilter(QtNameFilter(filter));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(accept);
    if (several)
        for (auto* view : dialog.findChildren<QAbstractItemView*>())
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (accept == QFileDialog::AcceptSave)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    std::vector<std::string> chosen;
    if (dialog.exec() != QDialog::Accepted)
        return chosen;
    QStringList files = namesInField(dialog);
    if (files.isEmpty())
        files = dialog.selectedFiles();
    for (const QString& f : files)
        chosen.push_back(bytes(f));
    return chosen;
}

std::optional<std::string> first(std::vector<std::string> chosen) {
    if (chosen.empty())
        return std::nullopt;
    return chosen.front();
}

} // namespace

std::vector<std::string> QtFileDialogs::OpenFiles(const std::string& filter) {
    return runDialog(parent, filter, true, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtFileDialogs::OpenFile(const std::string& filter) {
    return first(runDialog(parent, filter, false, QFileDialog::AcceptOpen));
}

std::optional<std::string> QtFileDialogs::SaveFile(const std::string& filter) {
    return first(runDialog(parent, filter, false, QFileDialog::AcceptSave));
}

bool QtFileDialogs::ConfirmOverwrite() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("上書きしますか？"),
                    QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
