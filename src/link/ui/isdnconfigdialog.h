#pragma once

#include "link/isdnmodemrecord.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rz
{

class Labels;

// One ISDN modem of ISDNModems.dat, new or edited (isdnConfigDialog): name, COM
// port, port settings and the six commands with their answer lists. OK
// refuses an empty name, a name another modem has, a missing port and a
// command holding a control character, and writes the list file; Cancel
// writes nothing.
class IsdnConfigDialog : public QDialog
{
    Q_OBJECT
  public:
    IsdnConfigDialog(const Labels& labels, QWidget* parent = nullptr);

    // The name of the record edited, or the name proposed for a new one.
    QByteArray editedName;
    QString modemFile;
    IsdnModemRecord record;
    bool editExisting = false;
    // The port settings a new modem starts with.
    IsdnModemRecord newModemRecord;

    // Where the COM numbers come from: port n is the n-th device listed.
    void setPortLister(std::function<QStringList()> lister) { listPorts_ = std::move(lister); }

    void formActivate();
    void sbOkClick();
    void sbCancelClick();
    void sbSetupClick();
    void recordToControls();
    void controlsToRecord();
    // The number of the chosen "COM<n>" item, -1 when none is chosen.
    int selectedComPort() const;

    void applyLabels(const Labels& labels);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Row {
        IsdnModemRecord::Command command;
        QLabel* label;
        QLineEdit* commandEdit;
        QLabel* okLabel;
        QLineEdit* okEdit;
        QLabel* errorLabel;
        QLineEdit* errorEdit;
    };
    void buildControls();
    bool refuse(const QString& text);
    // The name, command and answer-list edits.
    QList<QLineEdit*> textEdits() const;
    void selectComPort(int number);

    const Labels& labels_;
    std::function<QStringList()> listPorts_;
    QLabel* lbName_;
    QLabel* lbComPort_;
    QLineEdit* edName_;
    QComboBox* cbComPorts_;
    QList<Row> rows_;
    QLabel* lbHelp_;
    QLabel* responsesHelp_;
    QLabel* commandsHelp_;
    QPushButton* sbSetup_;
    QPushButton* sbOk_;
    QPushButton* sbCancel_;
};

} // namespace rz
