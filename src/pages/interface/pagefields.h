#pragma once

// Pages declared once: a configuration page lists its fields, and the
// framework builds the controls, applies their labels, marks the page
// changed by control kind, reads them from a gateway listing, builds their
// setting values and copies them to and from the record. The page keeps
// only its own rules (cross-field rules, the order of its commands, special
// editors), and describes itself once to the page registry.
//
// How a page declares itself (a sketch of a Groups-assignment-like page):
//
//   const PageDescription kGroupsPage{.topic = 33, .labelStep = 14,
//       .dirtyIndex = DirtyGroups, .mask = MaskGroups, .buttonPrefix = "Group",
//       .sectionLine = "Groups assignment - All parametres\n",
//       .order = pageorder::groups};
//
//   GroupPage::GroupPage(PageHost& host) : ConfigPage(host, kGroupsPage)
//   {
//       // 32 rows, one combo each, item i of X31 and of the record's array.
//       fields().add(repeated(32, [](int i) {
//           return Field::combo(indexed("cbGroupOut", i), {{0, "1"}, {0, "2"}})
//               .caption(indexed("lbGroupModule", i), 0, QString::number(i))
//               .at("X31", i)
//               .copies(recordArray(&Parametres::outgoingAssignment, i))
//               .error("Groups assignment - Outgoing\n");
//       }));
//       fields().build(this);                  // controls and captions, unplaced
//       fields().placeRows(grid, {"cbGroupOut0", "cbGroupOut1"}); // or own layout
//       ...own controls and rules beside them...
//   }
//   bool GroupPage::groupLoad()
//   {
//       PageExchange exchange(host_);
//       if (!exchange.listing("AT&V0\r\n", kAll))
//           return false;
//       fields().readListing(exchange.answer(), errorSink());  // default + line
//       groupsSaveFile();
//       return true;
//   }
//   bool GroupPage::groupSave()
//   {
//       PageExchange exchange(host_);
//       return exchange.retried(fields().settingCommand("X31"), kOutgoingLine);
//   }
//   void GroupPage::groupsSaveFile() { fields().pageToRecord(host_.params()); }
//   void GroupPage::groupLoadFile() { fields().recordToPage(host_.params()); }
//
// and the composition registers it (addInterfacePages shows how):
// registry.add(new GroupPage(host)). The shell then puts it under its
// topic, runs its labels in its step and its enterPage() on entry, and the
// close guard and whole-configuration commands take it in its orders.
//
// Repeated fields: repeated(8, ...) inside repeated(4, ...) gives 8 groups x
// 4 SIMs; a member may be any lambda on ParamState, so a page working on a
// copy writes `[g, k](ParamState& s) -> qint32& { return
// s.outgoingWork[g].sims[k].clir; }`. A rule of its own: leave .at() or
// .copies() out (the field is then only built, labelled and wired), or mark
// it .ownChangeRule(), and do the rest in the page's routine after the
// framework's call, as the System page does with its dates and boxes.
//
// Registers with defaults and lines of their own: .fallback("102") gives a
// failed read another value than the kind's default, .keepOnFailure() keeps
// the shown value, .readTogether() fails every field of the register when
// one of them fails (see the ISDN PRI and VoIP pages).

#include "pages/interface/fieldfilters.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <variant>

class QGridLayout;
class QLabel;
class QWidget;

namespace rz
{

struct ParamState;
struct Parametres;
class Labels;

enum class FieldKind {
    Edit,  // QLineEdit, marked changed on textChanged
    Spin,  // SpinEdit, marked changed on its textChanged
    Combo, // QComboBox, marked changed on activated (the operator's choice only)
    Check, // QCheckBox, marked changed on toggled
    Radio, // a QGroupBox of QRadioButtons, marked changed when one becomes checked
};

// Where a field is listed by the gateway and set: the register's key and,
// for a register that holds a list, the field's item in it.
struct RegisterPlace {
    QByteArray key; // "S70"; empty: the field is not listed or set
    int item = -1;  // -1: the whole value
    char separator = ',';
};

// The record value a field copies to and from: a text, a number or a letter.
using TextMember = std::function<QByteArray&(ParamState&)>;
using NumberMember = std::function<qint32&(ParamState&)>;
using LetterMember = std::function<char&(ParamState&)>;
using RecordMember = std::variant<std::monostate, TextMember, NumberMember, LetterMember>;

// A label number with the text shown while the label table has none.
struct Caption {
    int label = 0;
    QString builtIn;
    QString suffix; // appended after the text (a slot number, for example)
};

// One radio button of a radio group: its name, its caption and the letter
// it stands for in the register and the record. A caption label with a
// "%d" gets `argument` in its place.
struct RadioChoice {
    QByteArray name;
    char letter = '0';
    Caption caption;
    int argument = -1;
};

// One field of a page. Built with the named constructors and the chained
// setters, for example
//   Field::spin("seSystemGate", 0, 255).caption("lbSystemGateId", 573, "Gate ID :")
//       .at("S91", 1).copies(recordNumber(&SystemRecord::gateId)).error("... Gate ID\n")
struct Field {
    static Field edit(QByteArray name, int maxLength);
    static Field spin(QByteArray name, int minimum, int maximum, int initial = INT_MIN);
    static Field combo(QByteArray name, QList<Caption> items);
    static Field check(QByteArray name, Caption text, bool checked = true);
    // A group box `name` holding the choices; the first is checked at start.
    static Field radios(QByteArray name, Caption title, QList<RadioChoice> choices);

    Field&& caption(QByteArray labelName, int label, QString builtIn) &&;
    Field&& at(QByteArray key, int item = -1, char separator = ',') &&;
    Field&& copies(RecordMember member) &&;
    Field&& error(QByteArray line) &&;
    // Key filter of an edit; KeyFilter::Address makes it an IPv4 address
    // field, checked when the operator leaves it.
    Field&& filter(KeyFilter keys) &&;
    // Empty text fails the page check; typing into it paints it back.
    Field&& required() &&;
    // The change is the page's own business (no changed flag from the framework).
    Field&& ownChangeRule() &&;
    // Combo: the listed and recorded value is a code, not the item index.
    Field&& codes(std::function<std::optional<int>(int code)> toItem, std::function<int(int item)> toCode) &&;
    // The value (in its listed form) a failed read gives the field instead
    // of its kind's default; an edit also starts with it.
    Field&& fallback(QByteArray listed) &&;
    // A failed read leaves the field as it is (its error line still goes out).
    Field&& keepOnFailure() &&;
    // The register is read as one: when one of its fields fails, all of
    // them fail (each takes its fallback or is kept, and gives its line).
    Field&& readTogether() &&;

    QByteArray name;
    FieldKind kind = FieldKind::Edit;
    QByteArray captionName;
    Caption captionText;
    int maxLength = 0;
    int minimum = 0;
    int maximum = 0;
    int initial = 0; // spin value, combo item, check state
    QList<Caption> items;
    QList<RadioChoice> choices;
    RegisterPlace place;
    RecordMember member;
    QByteArray errorLine;
    std::optional<KeyFilter> keyFilter;
    bool isRequired = false;
    bool marksChanged = true;
    std::function<std::optional<int>(int)> codeToItem;
    std::function<int(int)> itemToCode;
    std::optional<QByteArray> fallbackValue;
    bool keepsOnFailure = false;
    bool readsTogether = false;
};

// `prefix` followed by the decimal index: indexed("cbGroupOut", 7) is "cbGroupOut7".
QByteArray indexed(const QByteArray& prefix, int index);

// Fields repeated by index (rows, groups × SIMs): `make` builds field i.
QList<Field> repeated(int count, const std::function<Field(int index)>& make);

// Record members of one of the record's parts, or of an item of one of its arrays.
Parametres& recordOf(ParamState& state);
template <typename Part, typename Value> auto recordPart(Part Parametres::*part, Value Part::*member)
{
    return [part, member](ParamState& s) -> Value& { return (recordOf(s).*part).*member; };
}
template <typename Value, std::size_t N> auto recordArray(std::array<Value, N> Parametres::*array, int index)
{
    return [array, index](ParamState& s) -> Value& { return (recordOf(s).*array)[std::size_t(index)]; };
}

// Where a listing's failures go: appends one line (a line already in the
// list is not added twice).
using ErrorSink = std::function<void(const QByteArray& line)>;

// The fields of one page and their controls.
class PageFields
{
  public:
    // `markChanged` sets the page's changed flag; `addressRefused` reports an
    // address field left with an address that is not valid; `textRefused`
    // reports a character typed into an edit that the code page of the
    // chosen language has no byte for (the edit refuses it).
    PageFields(std::function<void()> markChanged, std::function<void()> addressRefused,
               std::function<void()> textRefused = {});

    void add(Field field);
    void add(const QList<Field>& fields);

    // Creates every control (and caption label) as a child of `parent`,
    // wires its changed flag and filters. The page places them.
    void build(QWidget* parent);
    // Puts caption and control of each named field on a row of `grid`,
    // from row `firstRow` on; returns the next free row.
    int placeRows(QGridLayout* grid, const QList<QByteArray>& names, int firstRow = 0);

    QWidget* control(const QByteArray& name) const;
    template <typename T> T* get(const QByteArray& name) const { return static_cast<T*>(control(name)); }
    QLabel* captionLabel(const QByteArray& name) const { return captions_.value(name); }
    const Field* field(const QByteArray& name) const;

    // Captions, check-box texts, combo items (replaced in place, so the
    // chosen item stays chosen) and radio captions in the table's language.
    void applyLabels(const Labels& labels) const;

    // Reads every listed field (or only those of `keys`) from a listing: a
    // value that is missing or unreadable gives the field its fallback or
    // default (empty text, 0, the first item, unchecked) and its error line.
    void readListing(const QByteArray& answer, const ErrorSink& errors,
                     const QList<QByteArray>& keys = {}) const;
    // A field's value in a listing; nothing when missing.
    static std::optional<QByteArray> listedValue(const QByteArray& answer, const RegisterPlace& place);

    // The value of a register as the page's fields set it: the fields at
    // the register's items joined by the separator ("5,12" for S91), and
    // the whole setting command "AT%S91=5,12\r\n".
    QByteArray settingValue(const QByteArray& key) const;
    QByteArray settingCommand(const QByteArray& key) const;
    // A field's value as it is listed and set.
    QByteArray listedForm(const QByteArray& name) const;

    void pageToRecord(ParamState& state) const;
    void recordToPage(ParamState& state) const;

    // The error lines of the set fields whose values hold a control
    // character or their register's separator.
    QList<QByteArray> unsendable() const;

    // Paints every empty required edit red; false when one is empty.
    bool checkRequired() const;

    // The radio button of a radio group for a letter; null for a letter the
    // group does not take.
    QWidget* radioFor(const QByteArray& group, char letter) const;
    char checkedLetter(const QByteArray& group) const;

  private:
    struct Entry {
        Field field;
        QWidget* control = nullptr;
        QList<QWidget*> radios; // the group's buttons, in the order of the choices
    };
    void buildOne(Entry& entry, QWidget* parent);
    void wireChanged(const Entry& entry);
    // With `apply` false only tells whether the value could stand.
    bool setFromListed(const Entry& entry, const std::optional<QByteArray>& value, bool apply = true) const;
    void setDefault(const Entry& entry) const;
    QByteArray listedFormOf(const Entry& entry) const;
    const Entry* entry(const QByteArray& name) const;

    std::function<void()> markChanged_;
    std::function<void()> addressRefused_;
    std::function<void()> textRefused_;
    QList<Entry> entries_;
    QHash<QByteArray, QLabel*> captions_;
};

} // namespace rz
