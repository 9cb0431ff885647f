#include "pages/routing/lcrpage.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "link/parsers.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/routing/lcrdialog.h"
#include "pages/routing/pagedlisting.h"
#include "pages/routing/routinglabels.h"
#include "pages/routing/rowchecks.h"
#include "pages/routing/tablelisting.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "texts/labels.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rz
{

namespace
{

const QByteArray kAll = "LCR table - All parametres\n";
const QByteArray kLimitMissing = "Lcr table - All parametres\n";
const QByteArray kNetworkId = "Lcr table - Network ID\n";
const QByteArray kRow = "LCR table\n";

} // namespace

const PageDescription kLcrPage{.topic = 37,
                               .labelStep = 18,
                               .dirtyIndex = DirtyLcr,
                               .mask = MaskLcr,
                               .buttonPrefix = "Lcr",
                               .sectionLine = kAll,
                               .order = pageorder::lcr,
                               .fileFailureCaptionError = true};

LcrPage::LcrPage(PageHost& host, QWidget* parent) : ConfigPage(host, kLcrPage, parent)
{
    setObjectName(QStringLiteral("pLcr"));
    lvLcr_ = new QTreeWidget(this);
    lvLcr_->setObjectName(QStringLiteral("lvLcr"));
    lvLcr_->setColumnCount(5);
    lvLcr_->setRootIsDecorated(false);
    lvLcr_->setSelectionBehavior(QAbstractItemView::SelectRows);
    defaultsButton()->setObjectName(QStringLiteral("sbLcrDefaultLcr"));
    fLcr_ = new LcrDialog(host_, this);
    QBoxLayout* row = rowButtons(this, "Lcr",
                                 {[this] { sbLcrNewClick(); }, [this] { sbLcrEditClick(); },
                                  [this] { sbLcrRemoveClick(); }, [this] { sbLcrRemoveAllClick(); }});
    openRowsOnDoubleClick(lvLcr_, [this] { sbLcrEditClick(); });
    auto* page = new QVBoxLayout(this);
    page->addWidget(lvLcr_, 1);
    page->addLayout(row);
    page->addWidget(buttonRow());
    applyLabels(host_.labels());
}

void LcrPage::applyLabels(const Tlabels& labels)
{
    ConfigPage::applyLabels(labels);
    lvLcr_->setHeaderLabels(
        {uiLabel(labels, 370, QStringLiteral("Network")), uiLabel(labels, 371, QStringLiteral("Using time")),
         uiLabel(labels, 372, QStringLiteral("Groups")), uiLabel(labels, 841, QStringLiteral("Tarifs")),
         uiLabel(labels, 373, QStringLiteral("Limit"))});
    applyRowButtonLabels(this, "Lcr", labels);
    fLcr_->applyLabels(labels);
}

QList<LcrRow> LcrPage::rows() const
{
    QList<LcrRow> result;
    for (int i = 0; i < lvLcr_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvLcr_->topLevelItem(i);
        result.append({fromUi(item->text(0)), fromUi(item->text(1)), fromUi(item->text(2)),
                       fromUi(item->text(3)), fromUi(item->text(4))});
    }
    return result;
}

void LcrPage::setRows(const QList<LcrRow>& rows)
{
    lvLcr_->clear();
    for (const LcrRow& row : rows)
        lvLcr_->addTopLevelItem(new QTreeWidgetItem(
            {toUi(row.caption), toUi(row.time), toUi(row.groups), toUi(row.tarifs), toUi(row.limit)}));
}

void LcrPage::defaultsClick()
{
    lvLcr_->clear();
    host_.loadFromFile(host_.defaultsFile(), description().mask);
    lcrLoadFile();
}

QList<QByteArray> LcrPage::recordNetworkIds() const
{
    QList<QByteArray> ids;
    for (const TNetwork& list : host_.params().parametres.network)
        ids.append(list.networkId);
    return ids;
}

void LcrPage::openDialog(bool adding)
{
    fLcr_->setNetworkIds(recordNetworkIds());
    if (adding)
        fLcr_->prepareNew();
    else
        fLcr_->prepareEdit(rows().value(lvLcr_->indexOfTopLevelItem(lvLcr_->currentItem())));
    // The caption takes the gateway's network IDs after a gateway load,
    // the record's otherwise.
    fLcr_->formActivate(
        adding,
        [this](int k) {
            return lcrNetworkIds_.isEmpty() ? recordNetworkIds().value(k) : lcrNetworkIds_.value(k);
        },
        [this](const LcrRow& row, bool add) { storeRow(row, add); });
    host_.execDialog(*fLcr_);
}

void LcrPage::sbLcrNewClick()
{
    if (lvLcr_->topLevelItemCount() >= lcrGatewayRows) {
        refuseRow(host_, routinglabel::TableFull);
        return;
    }
    openDialog(true);
}

void LcrPage::sbLcrEditClick()
{
    QTreeWidgetItem* item = lvLcr_->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    openDialog(false);
}

void LcrPage::storeRow(const LcrRow& row, bool adding)
{
    QTreeWidgetItem* item = adding ? nullptr : lvLcr_->currentItem();
    if (item == nullptr) {
        item = new QTreeWidgetItem;
        lvLcr_->addTopLevelItem(item);
    }
    const QList<QByteArray> cells = {row.caption, row.time, row.groups, row.tarifs, row.limit};
    for (int c = 0; c < cells.size(); ++c)
        item->setText(c, toUi(cells[c]));
    markDirty();
}

void LcrPage::sbLcrRemoveClick()
{
    if (removeSelectedRow(lvLcr_))
        markDirty();
}

void LcrPage::sbLcrRemoveAllClick()
{
    lvLcr_->clear();
    markDirty();
}

// The network IDs in list order; a list without its value keeps its place.
QList<QByteArray> LcrPage::readNetworkIds()
{
    QList<QByteArray> ids;
    PageExchange exchange(host_);
    for (int n = 1; n <= 8; ++n) {
        const QByteArray command = "AT&N" + QByteArray::number(n) + "\r\n";
        if (!exchange.writeAndRead(command) || !isOkAnswer(exchange.answer()))
            exchange.appendError(kNetworkId);
        const QList<QByteArray> values =
            listAfterKey("N" + QByteArray::number(n) + "9=", exchange.answer(), ',');
        ids.append(values.value(0));
    }
    return ids;
}

bool LcrPage::lcrLoad()
{
    lcrNetworkIds_ = readNetworkIds();
    PageExchange exchange(host_);
    const PagedListing listing = readPagedListing(host_, "AT&R\r", {}, cancelled_);
    if (!listing.complete()) {
        exchange.appendError(kAll);
        return false;
    }
    const LcrListing parsed = parseLcrListing(listing.text, lcrNetworkIds_);
    if (!parsed.rows) {
        exchange.appendError(parsed.limitMissing ? kLimitMissing : kAll);
        return false;
    }
    setRows(*parsed.rows);
    lcrSaveFile();
    return true;
}

PageEntry LcrPage::enterPage()
{
    QList<QByteArray> ids;
    for (const TNetwork& list : host_.params().parametres.network)
        ids.append(list.networkId);
    for (int i = 0; i < lvLcr_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvLcr_->topLevelItem(i);
        item->setText(0, toUi(lcrCaptionOnEntry(fromUi(item->text(0)), ids)));
    }
    return PageEntry::Show;
}

QList<QByteArray> LcrPage::unsendableValues() const
{
    QList<QByteArray> lines = ConfigPage::unsendableValues();
    for (const LcrRow& row : rows())
        if (!lcrRowFitsCommand(row)) {
            lines.append(kRow);
            break;
        }
    return lines;
}

bool LcrPage::lcrSave()
{
    const QList<LcrRow> table = rows();
    // A value that would break the command is not sent at all.
    return saveTableRows(
        host_, 'R', int(table.size()), lcrGatewayRows,
        [&table](int i) { return lcrRowFitsCommand(table[i]) ? lcrRowCommand(i, table[i]) : QByteArray(); },
        kRow);
}

void LcrPage::lcrSaveFile()
{
    QList<QByteArray>& table = host_.params().parametres.lcr.rows;
    table.clear();
    for (const LcrRow& row : rows())
        table.append(lcrRecordText(row));
}

void LcrPage::lcrLoadFile()
{
    lcrNetworkIds_.clear();
    const QList<QByteArray> recordIds = recordNetworkIds();
    QList<LcrRow> table;
    for (const QByteArray& text : host_.params().parametres.lcr.rows)
        table.append(lcrRowOfRecord(text, recordIds));
    setRows(table);
}

} // namespace rz
