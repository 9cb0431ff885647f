#pragma once

#include "pages/interface/pageregistry.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace rz
{

class PageHost;
class Labels;
struct ClockTexts;

// The Date/time page (pDateTime): shows the PC clock twice a second while
// "Synchronize with system date/time" is checked, or the gateway's clock
// (register S99) to be edited by hand, and sets the gateway's clock.
class DateTimePage : public QWidget
{
    Q_OBJECT
  public:
    explicit DateTimePage(PageHost& host, QWidget* parent = nullptr);

    void tDateTimeTimer();
    void cbSynDateTimeClick();
    void sbDateTimeSaveClick();
    static const PageDescription description;

    // The topic switch enters the page: the page stays hidden when the
    // gateway's clock was wanted and no link could be opened, and the switch
    // ends when the exchange failed.
    PageEntry enterPage();

    void applyLabels(const Labels& labels);
    QTimer* timer() const { return tDateTime_; }

  private:
    void showClock(const ClockTexts& texts);
    void showPcClock();
    void setFieldsEnabled(bool enabled);
    std::optional<ClockTexts> readGatewayClock(const QByteArray& answer) const;
    void errorBox();

    PageHost& host_;
    QCheckBox* cbSynDateTime_;
    QLineEdit* eTime_;
    QLineEdit* eDate_;
    QComboBox* cbDay_;
    QPushButton* sbDateTimeSave_;
    QTimer* tDateTime_;
};

} // namespace rz
