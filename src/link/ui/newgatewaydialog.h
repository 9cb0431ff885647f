#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rz
{

class CurrentGateway;
class Labels;
struct GatewayEntry;

// The gateway dialog: one gateway of gtws.ini, new or edited. OK checks the
// fields and writes the section; it does not change the current gateway.
class NewGatewayDialog : public QDialog
{
    Q_OBJECT
  public:
    NewGatewayDialog(CurrentGateway& gateways, const Labels& labels, QWidget* parent = nullptr);

    // New mode: fills the fields and takes the caption of label 98.
    void prepareNew(const GatewayEntry& fields);
    // Edit mode for the stored gateway `entry.name`: caption of label 99.
    void prepareEdit(const GatewayEntry& entry);
    bool editMode() const { return editMode_; }

    // The window enabled and focused again when the dialog closes.
    QWidget* newGatewayOpener = nullptr;
    // The dialog was closed by a successful OK; cleared on every showing.
    bool newGatewayAccepted = false;
    // The file name was chosen or typed; the name no longer proposes one.
    bool newGatewayFileEdited = false;
    QString lastPortText;
    QString lastFportText;

    // Shows the dialog non-modally, focused, with the opener disabled.
    void showFrom(QWidget* opener);

    void formActivate();
    void sbFileClick();
    void sbOkClick();
    void sbCancelClick();
    // The texts of a label table (the label application, step 4).
    void applyLabels(const Labels& labels);

    // The name as written to gtws.ini.
    QByteArray gatewayName() const;

  signals:
    // A section was written: its name, and whether it was a new gateway.
    void gatewayStored(const QByteArray& name, bool added);
    void closedForOpener(QWidget* opener);

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    QString label(int number, const char* builtIn) const;
    void edNameChange();
    void portChange(QLineEdit* edit, QString& lastText);
    // The address's leave rule: false when it is refused.
    bool edIpExit();
    bool check();
    void showError(const QByteArray& text);
    // Label 1160: a character the code page has no byte for.
    void refuseBeyondCodePage();

    CurrentGateway& gateways_;
    const Labels& labels_;
    bool editMode_ = false;
    QByteArray editedName_;
    bool restoringPort_ = false;
    int caretBeforeChange_ = 0;

    QLabel *lbName_, *lbIp_, *lbPort_, *lbFport_, *lbUser_, *lbPass_, *lbNumber_, *lbFile_;
    QLineEdit *edName_, *edIp_, *edPort_, *edFport_, *edUser_, *edPassword_, *edNumber_, *edFile_;
    QPushButton *sbFile_, *sbOk_, *sbCancel_;
};

} // namespace rz
