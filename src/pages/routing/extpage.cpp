/*
 * Shows the mobility extension table in a list view and moves it between the gateway, the
 * configuration record and the row dialog. The list items are the storage: showRow writes an
 * ExtRow into an item and rowOf reads it back, so the two must agree on every column. Loading from
 * the gateway or the record fills the list and notes the row count in extRowsLoaded_. Saving uses
 * that count to clear the gateway rows that the list no longer has.
 */
#include "pages/routing/extpage.h"

#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace rz
{

namespace
{

// Must stay above kExtPage, which reads it while namespace-scope objects are initialised in their
// order of definition.
const QByteArray kAll = "Mobility extension - All parametres\n";
const QByteArray kRow = "Mobility extension\n";
// One role serves the password and the three flags; the column tells them apart.
constexpr int kPasswordRole = Qt::UserRole;

} // namespace

// No topic leads here; the page is shown by its own menu road.
const PageDescription kExtPage{.topic = 0,
                               .labelStep = 18,
                               .dirtyIndex = DirtyExtensions,
                               .mask = MaskExtensions,
                               .buttonPrefix = "Ext",
                               .sectionLine = kAll,
                               .order = pageorder::extensions,
                               .fileFailureCaptionError = true};

ExtPage::ExtPage(PageHost& host, QWidget* parent)
    : RowTablePage(host, kExtPage,
                   {"Ext",
                    {{450, "Name"},
                     {451, "User"},
                     {452, "Heslo"},
                     {379, "CLIP (GSM number)"},
                     {380, "Follow me function"},
                     {381, "SMS at no answer function"},
                     {453, "Registered"}},
                    extRows},
                   parent)
{
    setObjectName(QStringLiteral("pExt"));
    // The row texts are the gateway's and the file's.
    holdEightBitText(list(), {0, 1, 3});
    // The page has no Defaults.
    defaultsButton()->hide();
    // A virtual call made here reaches this class's own override, which it could not do from the
    // base constructor.
    applyLabels(host_.labels());
}

void ExtPage::applyLabels(const Labels& labels)
{
    RowTablePage::applyLabels(labels);
    // Reading the rows back and setting them again redraws the on/off and registration words in
    // the new language. This works because rowOf takes the flags from the item data and not from
    // those words.
    setRows(rows());
}

void ExtPage::showRow(QTreeWidgetItem& item, const ExtRow& row) const
{
    const Labels& labels = host_.labels();
    const QString on = uiLabel(labels, 404, QStringLiteral("On"));
    const QString off = uiLabel(labels, 405, QStringLiteral("Off"));
    // The mask has one asterisk per byte of the password, so "abcd" shows as "****". The real
    // value cannot be read back from this column's text.
    const QStringList texts = {toUi(row.name),
                               toUi(row.user),
                               QString(row.password.size(), QLatin1Char('*')),
                               toUi(row.clip),
                               row.follow ? on : off,
                               row.sms ? on : off,
                               row.registered ? uiLabel(labels, 453, QStringLiteral("Registered"))
                                              : uiLabel(labels, 454, QStringLiteral("Unregistered"))};
    for (int c = 0; c < texts.size(); ++c)
        item.setText(c, texts[c]);
    // The flags and the password are kept beside the shown texts.
    item.setData(2, kPasswordRole, row.password);
    item.setData(4, kPasswordRole, row.follow);
    item.setData(5, kPasswordRole, row.sms);
    item.setData(6, kPasswordRole, row.registered);
}

ExtRow ExtPage::rowOf(const QTreeWidgetItem& item) const
{
    // The order follows the fields of ExtRow, as this is an aggregate: a new field there needs its
    // place here and in showRow.
    return {fromUi(item.text(0)),
            fromUi(item.text(1)),
            item.data(2, kPasswordRole).toByteArray(),
            fromUi(item.text(3)),
            item.data(4, kPasswordRole).toBool(),
            item.data(5, kPasswordRole).toBool(),
            item.data(6, kPasswordRole).toBool()};
}

void ExtPage::prepareRowDialog(const std::optional<ExtRow>& row)
{
    // Without a row the dialog gets empty texts and cleared boxes, which also wipes what an
    // earlier showing left.
    const ExtRow shown = row.value_or(ExtRow{});
    ExtDialog* dialog = rowDialog();
    dialog->edName()->setText(toUi(shown.name));
    dialog->edUser()->setText(toUi(shown.user));
    dialog->edPass()->setText(toUi(shown.password));
    dialog->edGsm()->setText(toUi(shown.clip));
    dialog->cbFollow()->setChecked(shown.follow);
    dialog->cbSms()->setChecked(shown.sms);
    // Comes after the fields are filled, because formActivate tells adding from changing by the
    // name and the CLIP.
    dialog->formActivate([this](const ExtRow& changed, bool adding) { storeExtRow(changed, adding); });
}

// A new row shows unregistered; a changed row keeps its registration.
void ExtPage::storeExtRow(const ExtRow& row, bool adding)
{
    ExtRow stored = row;
    // The dialog has no field for the registration, so it is taken from the current item, and this
    // must happen before storeRow replaces that row.
    if (const QTreeWidgetItem* current = list()->currentItem(); !adding && current != nullptr)
        stored.registered = rowOf(*current).registered;
    storeRow(stored, adding);
}

bool ExtPage::extLoad()
{
    PageExchange exchange(host_);
    if (!exchange.listing("AT&M\r\n", kAll))
        return false;
    const std::optional<QList<ExtRow>> listed = parseExtListing(exchange.answer());
    if (!showListed(listed, kAll))
        return false;
    // Set only after showListed has accepted the listing; a failed load keeps the former count.
    extRowsLoaded_ = int(listed->size());
    return true;
}

bool ExtPage::extSave()
{
    // With 5 rows loaded and 3 left in the list, rows 0 to 2 are set and rows 3 and 4 are cleared.
    const QList<ExtRow> table = rows();
    // A row past the table's end is cleared, up to the rows the gateway held.
    // The password is masked in the LOG and on the progress line.
    return sendRows(
        qMax(int(table.size()), extRowsLoaded_),
        [&table](int r) {
            if (r >= table.size())
                return extClearCommand(r);
            // A row with a text that does not fit a command yields an empty command instead of a
            // broken line.
            return extRowFitsCommand(table[r]) ? extRowCommand(r, table[r]) : QByteArray();
        },
        kRow);
}

void ExtPage::extSaveFile()
{
    QList<QByteArray>& record = host_.params().parametres.extensions.rows;
    record.clear();
    for (const ExtRow& row : rows())
        record.append(extRecordText(row));
}

void ExtPage::extLoadFile()
{
    QList<ExtRow> table;
    for (const QByteArray& text : host_.params().parametres.extensions.rows)
        table.append(extRowOfRecord(text));
    setRows(table);
    // The count now follows the record: after loading 6 rows and deleting 2, a save sends 4
    // settings and 2 clears.
    extRowsLoaded_ = int(table.size());
}

} // namespace rz
