/*
 * Builds the error boxes: a failure caught by RunReportingFailures becomes its message through
 * MessageFor, gains a full stop and is shown in a critical box that blocks until closed.
 */
#include "qt/desktop/error_box.h"

#include <QMessageBox>

#include "qt/desktop/box_text.h"
#include "shared/error_message.h"

namespace kirune::platform {

void ShowErrorBox(QWidget* parent, const SjisText& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle),
                    FromSjis(WithFullStop(message)), QMessageBox::Ok, parent);
    // Plain text, so a message with markup-like characters is shown as written.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowFailure(QWidget* parent, const std::exception& failure) {
    ShowErrorBox(parent, MessageFor(failure));
}

void RunReportingFailures(QWidget* parent, const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& failure) {
        ShowFailure(parent, failure);
    }
}

}  // namespace kirune::platform
