#pragma once

#include "pages/interface/pageregistry.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rz
{

class PageHost;
class Labels;

// The Login account page (pLogin): sets the user name and password of the
// gateway's login account, register X80, straight on the port of a serial,
// dial-up or ISDN-modem link. Nothing is kept: not in the record, not in a file.
class LoginPage : public QWidget
{
    Q_OBJECT
  public:
    explicit LoginPage(PageHost& host, QWidget* parent = nullptr);

    void sbLoginSaveClick();
    void sbLoginDisableClick();
    static const PageDescription description;

    // The topic switch enters the page: the fields work on links with a
    // port only; on a LAN link the page says so.
    void enterPage();

    void applyLabels(const Labels& labels);

  private:
    bool hasOpenPort();
    bool sendAccountCommand(const QByteArray& command);
    void message(int textLabel, int captionLabel, int flags);

    PageHost& host_;
    QLabel* lbLoginUser_;
    QLabel* lbLoginPass_;
    QLabel* lbLoginPassVer_;
    QLabel* lbLoginLan_;
    QLineEdit* eLoginUser_;
    QLineEdit* eLoginPass_;
    QLineEdit* eLoginPassVer_;
    QPushButton* sbLoginSave_;
    QPushButton* sbLoginDisable_;
};

} // namespace rz
