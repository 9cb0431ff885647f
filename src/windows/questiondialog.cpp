#include "windows/questiondialog.h"

#include "windows/prompts.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace rz
{

namespace
{
constexpr int kTextLeft = 47;
constexpr int kTextTop = 16;
constexpr int kButtonTop = 44;
constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 21;
} // namespace

QuestionDialog::QuestionDialog(QWidget* owner) : owner_(owner)
{
    setObjectName("fDialog");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    picture_ = new QLabel(this);
    picture_->setGeometry(0, 0, 32, 33);
    picture_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    textLabel_ = new QLabel(this);
    textLabel_->setObjectName("lb1");
    textLabel_->move(kTextLeft, kTextTop);
    sbYes_ = new QPushButton("YES", this);
    sbYes_->setObjectName("sbYes");
    sbYes_->setDefault(true);
    sbNo_ = new QPushButton("NE", this);
    sbNo_->setObjectName("sbNo");
    for (QPushButton* b : {sbYes_, sbNo_})
        b->resize(kButtonWidth, kButtonHeight);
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
    textLabel_->setText(text);
    textLabel_->adjustSize();
    sbYes_->setText(yesCaption);
    sbNo_->setText(noCaption);

    const int width = textLabel_->width() + 2 * kTextLeft;
    setFixedSize(width, kButtonTop + kButtonHeight + 12);
    sbYes_->move(width / 2 - kButtonWidth - 5, kButtonTop);
    sbNo_->move(width / 2 + 5, kButtonTop);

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
