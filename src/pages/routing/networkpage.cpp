/*
 * Edits eight network lists, shown one at a time through a tab bar, and one table of PRI prefix
 * changes that all tabs share. The lists are edited in networkWork, a working copy that
 * netSaveFile and netLoadFile exchange with the record, while the PRI table lives in the record
 * directly. Buttons and the entry dialog reach their data through box and entries, which pick the
 * widget and the list for a table on the shown tab. A gateway load fills the working copy, redraws
 * the page and then updates the record; a save sends the working copy group by group and collects
 * error lines.
 */
#include "pages/routing/networkpage.h"

#include "link/commandtext.h"
#include "link/link.h"
#include "link/okanswer.h"
#include "link/parsers.h"
#include "pages/interface/pagecontrols.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/routing/netentrydialog.h"
#include "pages/routing/prefixtables.h"
#include "pages/routing/routinglabels.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "platform/waits.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "widgets/spinedit.h"
#include "widgets/typinglimit.h"
#include "windows/msgbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QVBoxLayout>

namespace rz
{

namespace
{

const QByteArray kAll = "Network list - All parametres\n";
const QByteArray kPri = "Network list - Prefix change for call from PRI 1 to PRI2\n";
// This text and the next have no line end of their own; readList adds it when it reports them.
const QByteArray kNetworkId = "Network list - network ID";
const QByteArray kDefaultDigits = "Network list - Default number of digits";
const QByteArray kReplaced = "Network list - Table of replaced prefixes\n";
const QByteArray kPrefixes = "Network list - Table of prefixes\n";
const QByteArray kIdAndDigits = "Network list - Network ID, default number of digits\n";

// Lists are numbered 1 to 8 in commands and tab captions but 0 to 7 as tab and array indexes,
// hence the n - 1 in the loops.
constexpr int kLists = 8;
// Bounds both the rows shown in the PRI box and the number at which addClick refuses another
// entry.
constexpr int kPriShown = 7;
constexpr int kNetworkIdLength = 5;

// The line digit selects the value: 0 is the replaced prefixes, 1 upwards the prefixes, 9 the ID
// with the default digits. key(3, 9) gives "N39=".
QByteArray key(int n, int line)
{
    return "N" + QByteArray::number(n) + QByteArray::number(line) + "=";
}

// A table goes into one command value: its entries must not break it.
bool tableFitsCommand(const QList<QByteArray>& entries)
{
    // One unfit entry rules out the whole table, as its entries share one value and are separated
    // by commas. An empty table fits.
    for (const QByteArray& entry : entries)
        if (!fitsCommand(entry, ","))
            return false;
    return true;
}

} // namespace

const PageDescription kNetworkPage{.topic = 36,
                                   .labelStep = 17,
                                   .dirtyIndex = DirtyNetwork,
                                   .mask = MaskNetwork,
                                   .buttonPrefix = "Net",
                                   .sectionLine = kAll,
                                   .order = pageorder::network,
                                   .fileFailureCaptionError = true};

NetworkPage::NetworkPage(PageHost& host, QWidget* parent) : ConfigPage(host, kNetworkPage, parent)
{
    setObjectName(QStringLiteral("pNet"));
    // Created before applyLabels, which passes the labels on to the dialog.
    entryDialog_ = new NetEntryDialog(host, this);
    layOut();
    applyLabels(host_.labels());
    // Needed once by hand: the tab bar has its first tab current already, so no change signal will
    // fill the widgets.
    tcNetChange();
}

// Builds one group with its list and four buttons and binds them to the table. Only the group is
// returned; layOut and applyLabels find the inner widgets by object name, so the names must agree
// in all three places.
QWidget* NetworkPage::tableBox(const char* boxName, const char* listName, const QByteArray& buttons,
                               Table table)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QString::fromLatin1(boxName));
    auto* list = new QListWidget(group);
    list->setObjectName(QString::fromLatin1(listName));
    auto* column = new QVBoxLayout(group);
    column->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    // The suffix completes the object name: "Rep" and "Add" make "sbNetRepAdd", the name by which
    // applyLabels sets the caption.
    const QList<QPair<QByteArray, void (NetworkPage::*)(Table)>> actions = {
        {"Add", &NetworkPage::addClick},
        {"Edit", &NetworkPage::editClick},
        {"Remove", &NetworkPage::removeClick},
        {"RemoveAll", &NetworkPage::removeAllClick}};
    for (const auto& [suffix, handler] : actions) {
        auto* button = new QPushButton(group);
        button->setObjectName(QString::fromLatin1("sbNet" + buttons + suffix));
        button->setAutoDefault(false);
        row->addWidget(button);
        // Captured by value, because the loop variable and the arguments are gone by the time the
        // button is clicked.
        connect(button, &QPushButton::clicked, this, [this, handler, table] { (this->*handler)(table); });
    }
    connect(list, &QListWidget::itemDoubleClicked, this, [this, table] { editClick(table); });
    return group;
}

void NetworkPage::layOut()
{
    tcNet_ = new QTabBar(this);
    tcNet_->setObjectName(QStringLiteral("tcNet"));
    // The tabs are added before the change signal is connected further down. Adding the first tab
    // already emits it, and tcNetChange would then use list boxes and fields that do not exist
    // yet.
    for (int t = 0; t < kLists; ++t)
        tcNet_->addTab(QString());
    QWidget* replaced = tableBox("gbNet1", "lbNetRep", "Rep", Table::Replaced);
    QWidget* prefixes = tableBox("gbNet2", "lbNetPref", "Pref", Table::Prefixes);
    QWidget* pri = tableBox("gbNet3", "lbNetPri", "Pri", Table::Pri);
    // The lists come from tableBox, so these lookups must follow its calls and use the same names.
    lbNetRep_ = findChild<QListWidget*>(QStringLiteral("lbNetRep"));
    lbNetPref_ = findChild<QListWidget*>(QStringLiteral("lbNetPref"));
    lbNetPri_ = findChild<QListWidget*>(QStringLiteral("lbNetPri"));
    for (QListWidget* list : {lbNetRep_, lbNetPref_, lbNetPri_})
        holdEightBitText(list);

    edNetNetid_ = new QLineEdit(this);
    edNetNetid_->setObjectName(QStringLiteral("edNetNetid"));
    limitTyping(edNetNetid_, kNetworkIdLength);
    // The ID goes into a command of comma-separated values.
    static const QRegularExpression idChars(QStringLiteral("[^,\\x00-\\x1f\\x7f]*"));
    // The validator refuses the comma and control characters, because an ID with a comma would be
    // read back as two values.
    edNetNetid_->setValidator(new QRegularExpressionValidator(idChars, edNetNetid_));
    holdEightBitEdit(edNetNetid_);
    seNetDefault_ = new SpinEdit(this);
    seNetDefault_->setObjectName(QStringLiteral("seNetDefault"));
    // The default number of digits runs from 0 to 20.
    seNetDefault_->setRange(0, 20);
    seNetDefault_->setDigitsOnly(true);
    auto* lbNetId = new QLabel(this);
    lbNetId->setObjectName(QStringLiteral("lbNetId"));
    auto* lbNetDefault = new QLabel(this);
    lbNetDefault->setObjectName(QStringLiteral("lbNetDefault"));

    auto* values = new QGridLayout;
    values->addWidget(lbNetId, 0, 0);
    values->addWidget(edNetNetid_, 0, 1);
    values->addWidget(lbNetDefault, 1, 0);
    values->addWidget(seNetDefault_, 1, 1);
    values->setColumnStretch(2, 1);

    auto* tables = new QHBoxLayout;
    tables->addWidget(replaced);
    tables->addWidget(prefixes);
    auto* page = new QVBoxLayout(this);
    page->addWidget(tcNet_);
    page->addLayout(tables, 1);
    page->addLayout(values);
    page->addWidget(pri, 1);
    page->addWidget(buttonRow());

    connect(tcNet_, &QTabBar::currentChanged, this, &NetworkPage::tcNetChange);
    connect(edNetNetid_, &QLineEdit::textChanged, this, [this] {
        const QByteArray id = fromUi(edNetNetid_->text());
        // The ID goes to the working copy and straight to the record as well. The LCR page takes
        // its network IDs from the record and so sees the typed ID without a save.
        host_.params().networkWork[std::size_t(shownList())].networkId = id;
        host_.params().parametres.network[std::size_t(shownList())].networkId = id;
        markDirty();
    });
    connect(seNetDefault_, &SpinEdit::textChanged, this, [this] {
        // Unlike the ID, the digits stay in the working copy until netSaveFile copies it to the
        // record.
        host_.params().networkWork[std::size_t(shownList())].defaultDigits = seNetDefault_->value();
        markDirty();
    });
}

void NetworkPage::applyLabels(const Labels& labels)
{
    ConfigPage::applyLabels(labels);
    using namespace routinglabel;
    // Finds the widget by its object name and gives uiLabel a built-in English text beside the
    // label number. The labels are captured by reference, which holds because the lambda is used
    // only inside this call.
    auto set = [this, &labels](const char* name, int label, const char* builtIn) {
        pagecontrols::setCaption(findChild<QWidget*>(QString::fromLatin1(name)),
                                 uiLabel(labels, label, QString::fromUtf8(builtIn)));
    };
    // The temporary name lives until the end of the whole call expression, so the pointer from
    // constData is valid during set but must not be kept.
    for (const char* table : {"Pref", "Rep", "Pri"})
        set(QByteArray("sbNet" + QByteArray(table) + "Edit").constData(), Edit, "Edit");
    // An empty label gives way to "Group", so the tabs then read "Group 1" to "Group 8".
    const QByteArray tab = labels[NetTab];
    for (int t = 0; t < kLists; ++t)
        tcNet_->setTabText(t, (tab.isEmpty() ? QStringLiteral("Group") : toUi(tab)) + " " +
                                  QString::number(t + 1));
    set("gbNet1", ReplacedTable, "Table of replaced prefixes :");
    set("gbNet2", PrefixTable, "Table of prefixes :");
    set("lbNetId", NetworkId, "Network ID : ");
    set("lbNetDefault", DefaultDigits, "Default number of digits : ");
    for (const char* table : {"Rep", "Pref"}) {
        set(QByteArray("sbNet" + QByteArray(table) + "Add").constData(), Add, "Add");
        set(QByteArray("sbNet" + QByteArray(table) + "Remove").constData(), Remove, "Remove");
        set(QByteArray("sbNet" + QByteArray(table) + "RemoveAll").constData(), RemoveAll, "Remove all");
    }
    set("gbNet3", PriTable, "Prefix change for call from PRI 1 to PRI 2");
    set("sbNetPriAdd", Add, "Add");
    set("sbNetPriRemove", Remove, "Remove");
    set("sbNetPriRemoveAll", RemoveAll, "Remove all");
    entryDialog_->applyLabels(labels);
}

int NetworkPage::shownList() const
{
    // QTabBar reports -1 when no tab is current; the result is used as an array index and so must
    // not be negative.
    return qMax(0, tcNet_->currentIndex());
}

QListWidget* NetworkPage::box(Table table) const
{
    switch (table) {
    case Table::Replaced:
        return lbNetRep_;
    case Table::Prefixes:
        return lbNetPref_;
    case Table::Pri:
        break;
    }
    return lbNetPri_;
}

// Returns a reference into the state, not a copy, so changes through it are edits. For the two
// list tables it depends on the shown tab and has to be fetched anew after a tab change; the PRI
// table is the same on every tab.
QList<QByteArray>& NetworkPage::entries(Table table)
{
    ParamState& s = host_.params();
    NetworkRecord& list = s.networkWork[std::size_t(shownList())];
    switch (table) {
    case Table::Replaced:
        return list.replacedPrefixes;
    case Table::Prefixes:
        return list.prefixes;
    case Table::Pri:
        break;
    }
    return s.parametres.pri1ToPri2Prefixes;
}

void NetworkPage::fillBox(QListWidget* box, const QList<QByteArray>& entries, int count)
{
    box->clear();
    // Entries are shown from the first and in list order, because the button handlers use a box
    // row as the list index.
    for (qsizetype i = 0; i < entries.size() && i < count; ++i)
        box->addItem(toUi(entries[i]));
}

void NetworkPage::tcNetChange()
{
    // A copy is taken because setting the fields below fires their change handlers, which write
    // into this same record while it is being shown.
    const NetworkRecord list = host_.params().networkWork[std::size_t(shownList())];
    fillBox(lbNetRep_, list.replacedPrefixes, INT_MAX);
    fillBox(lbNetPref_, list.prefixes, INT_MAX);
    edNetNetid_->setText(toUi(list.networkId));
    seNetDefault_->setValue(list.defaultDigits);
    // Belongs to no tab, but is redrawn here so that one call refreshes the whole page after a
    // load.
    fillBox(lbNetPri_, host_.params().parametres.pri1ToPri2Prefixes, kPriShown);
}

// --- the tables' buttons ---------------------------------------------------------

void NetworkPage::addClick(Table table)
{
    // The limit is checked before the dialog opens, since the dialog does not count PRI entries.
    if (table == Table::Pri && lbNetPri_->count() >= kPriShown) {
        const Labels& labels = host_.labels();
        host_.msgBox(labels[routinglabel::PriTableFull], labels[pagelabel::CaptionInformation],
                     mb::Ok | mb::IconError);
        return;
    }
    const auto mode = table == Table::Replaced   ? NetEntryDialog::Replaced
                      : table == Table::Prefixes ? NetEntryDialog::Prefix
                                                 : NetEntryDialog::PriChange;
    // The dialog gets pointers to the box and to the shown list's own entries and changes both
    // directly. It runs modally, so the operator cannot switch tabs while those pointers are in
    // use.
    entryDialog_->prepare(mode, false, {box(table), &entries(table), [this] { markDirty(); }}, {}, {});
    entryDialog_->exec();
}

void NetworkPage::editClick(Table table)
{
    QListWidget* list = box(table);
    const int row = list->currentRow();
    // A current row may exist without being selected, so both are tested; a double click and the
    // Edit button both end up here.
    if (row < 0 || list->currentItem() == nullptr || !list->currentItem()->isSelected())
        return;
    const QByteArray entry = fromUi(list->item(row)->text());
    // Undoes the joining done by the dialog: "12/34" gives "12" and "34", and an entry without "/"
    // leaves the second field empty.
    const qsizetype slash = entry.indexOf('/');
    const QByteArray first = slash < 0 ? entry : entry.left(slash);
    const QByteArray second = slash < 0 ? QByteArray() : entry.mid(slash + 1);
    const auto mode = table == Table::Replaced   ? NetEntryDialog::Replaced
                      : table == Table::Prefixes ? NetEntryDialog::Prefix
                                                 : NetEntryDialog::PriChange;
    entryDialog_->prepare(mode, true, {list, &entries(table), [this] { markDirty(); }}, first, second);
    entryDialog_->exec();
}

void NetworkPage::removeClick(Table table)
{
    QListWidget* list = box(table);
    QList<QByteArray>& items = entries(table);
    // -1 stands for no selected row; the removal is then skipped.
    const int row = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    if (row >= 0 && row < items.size()) {
        items.removeAt(row);
        // takeItem hands the item over to the caller, so it must be deleted here.
        delete list->takeItem(row);
        if (table != Table::Replaced)
            markDirty();
        else if (items.isEmpty()) {
            // A replaced-prefix table emptied here is kept as a lone "/", the placeholder that the
            // dialog takes out again when a first entry is added.
            items.append("/");
            list->addItem(QStringLiteral("/"));
            markDirty();
        }
    }
    // The selection moves to the row above: after removing row 3 it is row 2, after row 0 the new
    // row 0. The test on the count covers a box that is now empty.
    const int next = row > 0 ? row - 1 : 0;
    if (next < list->count())
        list->setCurrentRow(next);
}

void NetworkPage::removeAllClick(Table table)
{
    QListWidget* list = box(table);
    QList<QByteArray>& items = entries(table);
    items.clear();
    list->clear();
    if (table == Table::Replaced) {
        // The same placeholder as in removeClick; the other two tables may be truly empty.
        items.append("/");
        list->addItem(QStringLiteral("/"));
    }
    markDirty();
}

// --- gateway to page ---------------------------------------------------------------

bool NetworkPage::networkLoad()
{
    // Inside the whole-configuration load the ISDN PRI load has listed
    // "AT&Vi" already; an answer that does not list I07 would empty the
    // operator's prefix changes, so the list is then asked for on its own.
    QByteArray answer = host_.params().answerCacheVI;
    bool received = answer.contains("I07=");
    if (!received) {
        // The cached text is dropped so that it cannot be taken for the new answer.
        answer.clear();
        received = host_.link().sendWithRetry("AT&VI\r\n", answer, PageExchange::listingSize,
                                              host_.params().sectionErrors, kPri);
    }
    // A failed PRI listing makes the load report failure but does not keep the eight lists from
    // being read.
    bool result = received;
    readPriPrefixes(received, answer);

    PageExchange exchange(host_);
    for (int n = 1; n <= kLists; ++n) {
        // One failed listing ends the load before the redraw and before netSaveFile, so the
        // record's network lists are not replaced by a partly read set.
        if (!exchange.listing("AT&N" + QByteArray::number(n) + "\r\n", kAll))
            return false;
        readList(n, exchange.answer(), result);
    }
    tcNetChange();
    // Copies the lists to the record only after all of them have been read.
    netSaveFile();
    return result;
}

void NetworkPage::readPriPrefixes(bool received, const QByteArray& answer)
{
    // A listing that never came keeps the list the operator has.
    if (!received)
        return;
    QList<QByteArray>& pri = host_.params().parametres.pri1ToPri2Prefixes;
    // Cleared only once a listing has come, and refilled without empty values, so "I07=" with
    // nothing after it gives an empty table.
    pri.clear();
    for (const QByteArray& value : listAfterKey("I07=", answer, ','))
        if (!value.isEmpty())
            pri.append(value);
}

void NetworkPage::readList(int n, const QByteArray& answer, bool& result)
{
    NetworkRecord& list = host_.params().networkWork[std::size_t(n - 1)];
    list.prefixes.clear();
    // The prefixes are spread over several lines, which are joined into one list in line order.
    // Empty values are skipped, so an unused line adds nothing.
    for (int line = 1; line <= prefixLinesSent; ++line)
        for (const QByteArray& value : listAfterKey(key(n, line), answer, ','))
            if (!value.isEmpty())
                list.prefixes.append(value);
    // Taken over as listed, without dropping empty values as is done for the prefixes.
    list.replacedPrefixes = listAfterKey(key(n, 0), answer, ',');
    // One line holds both values: "N19=ABC,7" gives the ID "ABC" and 7 digits.
    const QList<QByteArray> idAndDigits = listAfterKey(key(n, 9), answer, ',');
    ErrorSink errors = errorSink();
    if (idAndDigits.isEmpty()) {
        list.networkId.clear();
        host_.params().sectionErrors += kNetworkId + "\n";
    } else {
        list.networkId = idAndDigits[0];
    }
    bool isNumber = false;
    list.defaultDigits = idAndDigits.size() > 1 ? idAndDigits[1].trimmed().toInt(&isNumber) : 0;
    // isNumber is still false when the second value is missing, so a missing and an unreadable
    // number end alike: 0 digits, an error line and a failed load. If the whole line is missing,
    // the ID's error line comes before it.
    if (!isNumber) {
        list.defaultDigits = 0;
        errors(kDefaultDigits + "\n");
        result = false;
    }
}

// --- page to gateway ---------------------------------------------------------------

bool NetworkPage::networkSave()
{
    bool result = true;
    PageExchange exchange(host_);
    savePriPrefixes(exchange, result);
    // A failure is recorded and the loop goes on, so one refused group does not keep the others
    // from being sent.
    for (int n = 1; n <= kLists; ++n) {
        const NetworkRecord& list = host_.params().networkWork[std::size_t(n - 1)];
        // The group digit and "=" are added to this stem: for list 3, "AT%N3" becomes "AT%N30="
        // for the replaced prefixes and "AT%N39=" for the ID and digits.
        const QByteArray list0 = "AT%N" + QByteArray::number(n);
        // A table with an entry that would break the command is reported and not sent, even in
        // part.
        if (!tableFitsCommand(list.replacedPrefixes))
            errorSink()(kReplaced), result = false;
        else if (!sendGroup(exchange, list0 + "0=" + list.replacedPrefixes.join(',') + "\r\n", kReplaced))
            result = false;

        // Entries that no line can take are reported, not dropped unseen.
        const PackedPrefixes packed = packPrefixLines(list.prefixes, prefixLinesSent);
        if (packed.leftOut > 0 || !tableFitsCommand(list.prefixes)) {
            errorSink()(kPrefixes);
            result = false;
        }
        // Entries left out by the packing do not stop the sending: the lines that could be packed
        // still go out. Only an unfit entry holds back all lines.
        if (tableFitsCommand(list.prefixes))
            for (int line = 1; line <= prefixLinesSent; ++line) {
                // Lines beyond the packed ones are sent with an empty value. Skipped, they would
                // keep on the gateway what they were set to before, and readList would add those
                // entries to the table again.
                const QByteArray value = line <= packed.lines.size() ? packed.lines[line - 1] : QByteArray();
                if (!sendGroup(exchange, list0 + QByteArray::number(line) + "=" + value + "\r\n", kPrefixes))
                    result = false;
            }

        // Only the ID needs the test, as the digits are a number; if it does not fit, the digits
        // are not sent either, since both share one command.
        if (!fitsCommand(list.networkId, ",")) {
            errorSink()(kIdAndDigits);
            result = false;
        } else if (!sendGroup(exchange,
                              list0 + "9=" + list.networkId + "," + QByteArray::number(list.defaultDigits) +
                                  "\r\n",
                              kIdAndDigits)) {
            result = false;
        }
    }
    return result;
}

QList<QByteArray> NetworkPage::unsendableValues() const
{
    // The checks match those made before sending in networkSave and savePriPrefixes, and must be
    // changed together with them. Being read from the state, they cover all eight lists and not
    // just the shown one.
    ParamState& state = host_.params();
    QList<QByteArray> lines = ConfigPage::unsendableValues();
    refuseUnfit(lines, tableFitsCommand(state.parametres.pri1ToPri2Prefixes), kPri);
    for (const NetworkRecord& list : state.networkWork) {
        refuseUnfit(lines, tableFitsCommand(list.replacedPrefixes), kReplaced);
        refuseUnfit(lines, tableFitsCommand(list.prefixes), kPrefixes);
        refuseUnfit(lines, fitsCommand(list.networkId, ","), kIdAndDigits);
    }
    return lines;
}

void NetworkPage::savePriPrefixes(PageExchange& exchange, bool& result)
{
    const QList<QByteArray>& pri = host_.params().parametres.pri1ToPri2Prefixes;
    // Tested before anything is written, so an unfit table leaves the gateway's setting alone.
    if (!tableFitsCommand(pri)) {
        exchange.appendError(kPri);
        result = false;
        return;
    }
    // The whole table is one value: two entries give "AT%I07=00/11,0/12". An empty table sends an
    // empty value.
    const QByteArray command = "AT%I07=" + pri.join(',') + "\r\n";
    Link& link = host_.link();
    // commWrite's result is compared with the command's length, so a partly written command counts
    // as failed.
    if (link.commWrite(command) < command.size()) {
        exchange.appendError(kPri);
        result = false;
    }
    // The last two characters are the line end, which is not shown.
    host_.showProgress(command.chopped(2));
    sleepProcessing(10);
    if (!isOkAnswer(link.readAnswer(PageExchange::answerSize))) {
        exchange.appendError(kPri);
        result = false;
    }
}

// A group counts as taken only if the command was written and the answer is an OK; either failure
// adds the caller's error line once. The caller lowers its own result.
bool NetworkPage::sendGroup(PageExchange& exchange, const QByteArray& command, const QByteArray& errorLine)
{
    if (exchange.writeAndRead(command) && isOkAnswer(exchange.answer()))
        return true;
    errorSink()(errorLine);
    return false;
}

// --- page and record -----------------------------------------------------------------

void NetworkPage::netSaveFile()
{
    ParamState& s = host_.params();
    // Copies all lists at once. The PRI table needs no copy, as it is edited in the record itself.
    s.parametres.network = s.networkWork;
}

void NetworkPage::netLoadFile()
{
    ParamState& s = host_.params();
    // The reverse of netSaveFile: edits in the working copy that were not saved to the record are
    // overwritten.
    s.networkWork = s.parametres.network;
}

} // namespace rz
