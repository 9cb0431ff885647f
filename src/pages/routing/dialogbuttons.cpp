/*
 * Builds the button row shared by the row dialogs and hands both buttons back through the
 * reference parameters.
 */
#include "pages/routing/dialogbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace rz
{

QHBoxLayout* okCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("sbOk"));
    ok->setDefault(true);
    // Created without a text; the dialogs set it in their applyLabels, so it follows the language.
    cancel = new QPushButton(dialog);
    cancel->setObjectName(QStringLiteral("sbCancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace rz
