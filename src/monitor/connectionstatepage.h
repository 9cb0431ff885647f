#pragma once

#include "pages/interface/pageregistry.h"

#include <QWidget>
#include <array>

class QLabel;
class QListWidget;

namespace rz
{

class PageHost;
class Labels;

// The connection-state page (pConnection): the states of the port the
// operator picks, read from the gateway's "AT&U" table.
class ConnectionStatePage : public QWidget
{
    Q_OBJECT
  public:
    explicit ConnectionStatePage(PageHost& host, QWidget* parent = nullptr);
    static const PageDescription description;

    // Each entry starts empty: no port picked, no value of an earlier query.
    void enterPage();
    void lbPortClick();
    void applyLabels(const Labels& labels);

  private:
    PageHost& host_;
    QListWidget* lbPort_;
    QLabel* lbSelect_;
    // lbShell, lbTelnet, lbTunel, lbUser, lbCon and their values lb1..lb5.
    std::array<QLabel*, 5> titles_{};
    std::array<QLabel*, 5> values_{};
};

} // namespace rz
