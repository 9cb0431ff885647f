#pragma once

#include "pages/interface/configpage.h"
#include "pages/routing/lcrrows.h"

#include <QList>
#include <functional>

class QTreeWidget;

namespace rz
{

class LcrDialog;

// The LCR table page (pLcr): the rows of the list view are the page's
// working data; the network IDs read from the gateway show beside the
// network numbers.
class LcrPage : public ConfigPage
{
    Q_OBJECT
  public:
    explicit LcrPage(PageHost& host, QWidget* parent = nullptr);

    bool lcrLoad();
    bool lcrSave();
    void lcrSaveFile();
    void lcrLoadFile();

    bool pageLoad() override { return lcrLoad(); }
    bool pageSave() override { return lcrSave(); }
    void pageSaveFile() override { lcrSaveFile(); }
    void pageLoadFile() override { lcrLoadFile(); }
    void applyLabels(const Tlabels& labels) override;
    // Refills the list from defaults.ini; the changed flag stays as it is.
    void defaultsClick() override;

    QList<LcrRow> rows() const;
    void setRows(const QList<LcrRow>& rows);
    const QList<QByteArray>& networkIds() const { return lcrNetworkIds_; }
    LcrDialog* rowDialog() const { return fLcr_; }

    void sbLcrNewClick();
    void sbLcrEditClick();
    void sbLcrRemoveClick();
    void sbLcrRemoveAllClick();
    // Asked between the pages of the listing: true stops it.
    void setCancelCheck(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }

  private:
    QList<QByteArray> readNetworkIds();
    QList<QByteArray> recordNetworkIds() const;
    void openDialog(bool adding);
    void storeRow(const LcrRow& row, bool adding);

    QTreeWidget* lvLcr_;
    LcrDialog* fLcr_;
    QList<QByteArray> lcrNetworkIds_;
    std::function<bool()> cancelled_;
};

} // namespace rz
