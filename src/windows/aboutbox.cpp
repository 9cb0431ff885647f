#include "windows/aboutbox.h"

#include "texts/labels.h"
#include "windows/version.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace rz
{

AboutBox::AboutBox(QWidget* mainWindow, const QString& link, QWidget* parent)
    : FrameDialog(parent), mainWindow_(mainWindow)
{
    setObjectName("fHelp");
    setWindowTitle("About");
    auto* layout = new QVBoxLayout(this);
    auto line = [&](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
        return label;
    };
    titleLabel_ = line("lb1", "Radozir");
    QFont titleFont = titleLabel_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleLabel_->setFont(titleFont);
    nameLabel_ = line("lb2", "Radozir");
    versionLabel_ = line("lb3", QString("Program version :  ") + programVersion);
    firmwareLabel_ = line("lb4", QString("For firmware :  ") + minFirmwareVersion);
    auto* picture = new QLabel(this);
    picture->setObjectName("imLogo");
    picture->setAlignment(Qt::AlignHCenter);
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    layout->addWidget(picture);
    // The link line opens the program's folder of parameter files and exports.
    const QString url = QUrl::fromLocalFile(link).toString();
    lbLink_ = line("lbLink", QString("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), link.toHtmlEscaped()));
    lbLink_->setTextFormat(Qt::RichText);
    lbLink_->setOpenExternalLinks(true);
    sbOk_ = new QPushButton("OK", this);
    sbOk_->setObjectName("sbOk");
    sbOk_->setDefault(true);
    layout->addWidget(sbOk_, 0, Qt::AlignHCenter);
    connect(sbOk_, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showAbout()
{
    showOver(mainWindow_);
    sbOk_->setFocus();
}

void AboutBox::applyLabels(const Labels& labels)
{
    nameLabel_->setText(plainCaption(uiLabel(labels, 418, "Radozir")));
    versionLabel_->setText(
        plainCaption(uiLabel(labels, 419, "Program version : ") + QLatin1Char(' ') + programVersion));
    firmwareLabel_->setText(
        plainCaption(uiLabel(labels, 420, "For firmware : ") + QLatin1Char(' ') + minFirmwareVersion));
}

void AboutBox::applyCaption(const Labels& labels)
{
    setWindowTitle(uiLabel(labels, 426, "About"));
}

} // namespace rz
