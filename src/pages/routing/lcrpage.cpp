/*
 * Shows the LCR table in a list view and moves its rows between the gateway, the parameter record
 * and the row dialog. The list view itself holds the working rows: a gateway load parses the
 * listing, shows the rows and then copies them to the record, while a file load goes from record
 * to list view. Network IDs serve display only and come from two places, the gateway's answers
 * kept in lcrNetworkIds_ after a gateway load and the record's network lists otherwise. The text
 * forms of a row are built and parsed by the lcr functions, so this code holds no row syntax of
 * its own.
 */
#include "pages/routing/lcrpage.h"

#include "link/okanswer.h"
#include "link/parsers.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "widgets/eightbittext.h"

#include <QPushButton>

namespace rz
{

namespace
{

const QByteArray kAll = "LCR table - All parametres\n";
// Differs from kAll only in letter case; lcrLoad picks it when the listing's header has no limit
// column.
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

LcrPage::LcrPage(PageHost& host, QWidget* parent)
    : RowTablePage(host, kLcrPage,
                   {"Lcr",
                    {{370, "Network"}, {371, "Using time"}, {372, "Groups"}, {841, "Tarifs"}, {373, "Limit"}},
                    lcrGatewayRows},
                   parent)
{
    setObjectName(QStringLiteral("pLcr"));
    // The row texts are the gateway's and the file's.
    holdEightBitText(list(), {0, 1, 2, 3, 4});
    defaultsButton()->setObjectName(QStringLiteral("sbLcrDefaultLcr"));
    applyLabels(host_.labels());
}

void LcrPage::showRow(QTreeWidgetItem& item, const LcrRow& row) const
{
    // The cell order must match the column headings given in the constructor and the order in
    // which rowOf reads the cells back, since the list view is where the rows are kept.
    const QList<QByteArray> cells = {row.caption, row.time, row.groups, row.tarifs, row.limit};
    for (int c = 0; c < cells.size(); ++c)
        item.setText(c, toUi(cells[c]));
}

LcrRow LcrPage::rowOf(const QTreeWidgetItem& item) const
{
    return {fromUi(item.text(0)), fromUi(item.text(1)), fromUi(item.text(2)), fromUi(item.text(3)),
            fromUi(item.text(4))};
}

void LcrPage::defaultsClick()
{
    RowTablePage::defaultsClick();
    // The record has to be filled before lcrLoadFile runs, because that call builds the list view
    // from the record.
    host_.loadFromFile(host_.defaultsFile(), description().mask);
    lcrLoadFile();
}

QList<QByteArray> LcrPage::recordNetworkIds() const
{
    QList<QByteArray> ids;
    for (const NetworkRecord& list : host_.params().parametres.network)
        ids.append(list.networkId);
    return ids;
}

void LcrPage::prepareRowDialog(const std::optional<LcrRow>& row)
{
    LcrDialog* dialog = rowDialog();
    dialog->setNetworkIds(recordNetworkIds());
    if (row)
        dialog->prepareEdit(*row);
    else
        dialog->prepareNew();
    // The caption takes the gateway's network IDs after a gateway load,
    // the record's otherwise.
    dialog->formActivate(
        !row,
        [this](int k) {
            // k counts from 0, so network 1 is at k = 0. QList::value gives an empty ID for an
            // index outside the list instead of failing.
            return lcrNetworkIds_.isEmpty() ? recordNetworkIds().value(k) : lcrNetworkIds_.value(k);
        },
        [this](const LcrRow& changed, bool adding) { storeRow(changed, adding); });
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
        // For n = 3 the command is "AT&N3" and the key is "N39=". The first value after the key is
        // the ID, and value(0) yields an empty one when the key is absent, so network n stays at
        // index n - 1.
        const QList<QByteArray> values =
            listAfterKey("N" + QByteArray::number(n) + "9=", exchange.answer(), ',');
        ids.append(values.value(0));
    }
    return ids;
}

bool LcrPage::lcrLoad()
{
    // The IDs must be read before the listing is parsed, as parseLcrListing writes them into the
    // captions.
    lcrNetworkIds_ = readNetworkIds();
    const std::optional<QByteArray> listing = pagedListing("AT&R\r");
    if (!listing)
        return false;
    const LcrListing parsed = parseLcrListing(*listing, lcrNetworkIds_);
    if (!showListed(parsed.rows, parsed.limitMissing ? kLimitMissing : kAll))
        return false;
    // Comes after showListed because lcrSaveFile takes the rows from the list view, not from the
    // parsed listing.
    lcrSaveFile();
    return true;
}

PageEntry LcrPage::enterPage()
{
    // These are the record's IDs, not lcrNetworkIds_, so an ID just typed on the network page,
    // which writes it to the record at once, shows up here.
    const QList<QByteArray> ids = recordNetworkIds();
    for (int i = 0; i < list()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list()->topLevelItem(i);
        item->setText(0, toUi(lcrCaptionOnEntry(fromUi(item->text(0)), ids)));
    }
    return PageEntry::Show;
}

QList<QByteArray> LcrPage::unsendableValues() const
{
    QList<QByteArray> lines = RowTablePage::unsendableValues();
    for (const LcrRow& row : rows())
        if (!lcrRowFitsCommand(row)) {
            lines.append(kRow);
            // One line stands for the whole table, however many rows do not fit.
            break;
        }
    return lines;
}

bool LcrPage::lcrSave()
{
    // A value that would break the command is not sent at all.
    return saveRowsAs('R', lcrRowFitsCommand, lcrRowCommand, kRow);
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
    // Dropping the gateway's IDs makes the row dialog fall back to the record's, the same ones
    // that the captions below are built from.
    lcrNetworkIds_.clear();
    const QList<QByteArray> recordIds = recordNetworkIds();
    QList<LcrRow> table;
    for (const QByteArray& text : host_.params().parametres.lcr.rows)
        table.append(lcrRowOfRecord(text, recordIds));
    setRows(table);
}

} // namespace rz
