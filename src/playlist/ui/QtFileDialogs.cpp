#include "QtFileDialogs.h"

#include <QFile>
#include <QFileDialog>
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

// A dialog that hands back whatever names were chosen or typed, existing or not.
std::vector<std::string> runDialog(QWidget* parent, const std::string& filter, QFileDialog::FileMode mode,
                                   QFileDialog::AcceptMode accept) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilter(QtNameFilter(filter));
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (accept == QFileDialog::AcceptSave)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    std::vector<std::string> chosen;
    if (dialog.exec() == QDialog::Accepted)
        for (const QString& f : dialog.selectedFiles())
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
    return runDialog(parent, filter, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtFileDialogs::OpenFile(const std::string& filter) {
    return first(runDialog(parent, filter, QFileDialog::AnyFile, QFileDialog::AcceptOpen));
}

std::optional<std::string> QtFileDialogs::SaveFile(const std::string& filter) {
    return first(runDialog(parent, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave));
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
