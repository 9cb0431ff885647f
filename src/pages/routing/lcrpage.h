#pragma once

#include "pages/routing/lcrdialog.h"
#include "pages/routing/lcrrows.h"
#include "pages/routing/tablepage.h"

#include <QList>

namespace rz
{

// The LCR table page (pLcr): the rows of the list view are the page's
// working data; the network IDs read from the gateway show beside the
// network numbers.
class LcrPage : public RowTablePage<LcrRow, LcrDialog>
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
    // Refills the list from defaults.ini; the changed flag stays as it is.
    void defaultsClick() override;

    QList<QByteArray> unsendableValues() const override;
    // Entering the topic shows each row's network with its current ID.
    PageEntry enterPage() override;
    const QList<QByteArray>& networkIds() const { return lcrNetworkIds_; }

  private:
    void showRow(QTreeWidgetItem& item, const LcrRow& row) const override;
    LcrRow rowOf(const QTreeWidgetItem& item) const override;
    void prepareRowDialog(const std::optional<LcrRow>& row) override;
    QList<QByteArray> readNetworkIds();
    QList<QByteArray> recordNetworkIds() const;

    QList<QByteArray> lcrNetworkIds_;
};

} // namespace rz
