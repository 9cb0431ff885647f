#pragma once

#include "link/isdnmodemrecord.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

namespace rz
{

class IsdnConfigDialog;
class Labels;

// The ISDN modem list (isdnModemsDialog): the names of ISDNModems.dat, with Add,
// Configure and Remove. The list is read afresh whenever the dialog shows
// and after each configuration. A damaged file is set aside with a warning
// and the list starts empty.
class IsdnModemsDialog : public QDialog
{
    Q_OBJECT
  public:
    IsdnModemsDialog(IsdnConfigDialog& config, const Labels& labels, QWidget* parent = nullptr);

    // The folder of ISDNModems.dat (the application-data folder).
    QString dataFolder;
    // The list file, rebuilt from dataFolder on each activation.
    QString isdnModemFile;

    void formActivate();
    void refreshList();
    void sbAddClick();
    void sbConfigClick();
    void lstISDNModemsDblClick();
    void sbRemoveClick();
    void sbCloseClick();
    bool nameInList(const QByteArray& name) const;
    void clearNewRecord();

    void applyLabels(const Labels& labels);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void configure(const QByteArray& name, bool existing);

    IsdnConfigDialog& config_;
    const Labels& labels_;
    IsdnModemRecord newModemRecord_;
    QListWidget* lstISDNModems_;
    QPushButton* sbAdd_;
    QPushButton* sbConfig_;
    QPushButton* sbRemove_;
    QPushButton* sbClose_;
};

} // namespace rz
