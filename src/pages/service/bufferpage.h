#pragma once

#include "pages/interface/pageregistry.h"

#include <QWidget>
#include <array>

class QLabel;

namespace rz
{

class PageHost;
class Labels;

// The Buffer state page (pBuffer): five figures of the gateway's main loop,
// stacks and call records, read with "AT!Q" each time the topic is entered.
// The figures stay between visits.
class BufferPage : public QWidget
{
    Q_OBJECT
  public:
    explicit BufferPage(PageHost& host, QWidget* parent = nullptr);

    static const PageDescription description;
    static constexpr int rowCount = 5;

    // The topic switch enters the page: hidden without a link; the switch
    // ends when the figures cannot be read.
    PageEntry enterPage();

    void applyLabels(const Labels& labels);
    QLabel* valueLabel(int row) const { return values_[std::size_t(row)]; }

  private:
    void errorBox();

    PageHost& host_;
    std::array<QLabel*, rowCount> captions_{};
    std::array<QLabel*, rowCount> values_{};
};

} // namespace rz
