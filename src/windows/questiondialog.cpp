#include "windows/questiondialog.h"

#include "windows/prompts.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace rz
{

namespace
{
constexpr int textLeft = 47;
constexpr int textTop = 16;
constexpr int buttonTop = 44;
constexpr int buttonWidth = 65;
constexpr int buttonHeight = 21;
} // namespace

QuestionDialog::QuestionDialog(QWidget* owner) : owner_(owner)
{
    setObjectName("fDialog");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    picture_ = new QLabel(this);
    picture_->setGeometry(0, 0, 32, 33);
    picture_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    lb1_ = new QLabel(this);
    lb1_->setObjectName("lb1");
    lb1_->move(textLeft, textTop);
    sbYes_ = new QPushButton("YES", this);
    sbYes_->setObjectName("sbYes");
    sbYes_->setDefault(true);
    sbNo_ = new QPushButton("NE", this);
    sbNo_->setObjectName("sbNo");
    for (QPushButton* b : {sbYes_, sbNo_})
        b->resize(buttonWidth, buttonHeight);
    first_ = sbYes_;
    connect(sbYes_, &QPushButton::clicked, this, [this] {
        dialogResult_ = 1;
        accept();
    });
    connect(sbNo_, &QPushButton::clicked, this, [this] {
        dialogResult_ = 0;
        reject();
    });
}

void QuestionDialog::prepare(const QString& text, const QString& caption, const QString& yesCaption,
                             const QString& noCaption, int defaultButton)
{
    setWindowTitle(caption);
    lb1_->setText(text);
    lb1_->adjustSize();
    sbYes_->setText(yesCaption);
    sbNo_->setText(noCaption);

    const int width = lb1_->width() + 2 * textLeft;
    setFixedSize(width, buttonTop + buttonHeight + 12);
    sbYes_->move(width / 2 - buttonWidth - 5, buttonTop);
    sbNo_->move(width / 2 + 5, buttonTop);

    if (defaultButton == 0) {
        setTabOrder(sbNo_, sbYes_);
        first_ = sbNo_;
    } else if (defaultButton == 1) {
        setTabOrder(sbYes_, sbNo_);
        first_ = sbYes_;
    }
    if (owner_) {
        const QRect owner = owner_->window()->geometry();
        move(owner.center() - rect().center());
    }
}

bool QuestionDialog::askYesNo(const QString& text, const QString& caption, const QString& yesCaption,
                              const QString& noCaption, int defaultButton)
{
    prepare(text, caption, yesCaption, noCaption, defaultButton);
    dialogResult_ = 0;
    PromptScript& script = PromptScript::instance();
    if (script.active())
        return script.takeAnswer({PromptScript::Prompt::Question, text, caption, defaultButton});
    first_->setFocus();
    exec();
    return dialogResult_ == 1;
}

} // namespace rz
