/*
 * Turns a page's list of declared fields into Qt controls and moves their values between three
 * places: the controls, the gateway's listing and settings, and the record. Fields are described
 * first, with a named constructor and chained setters, then added to PageFields and built; the
 * methods that read or write controls need build() to have run. From then on each field's entry
 * holds its description next to its control, and every transfer walks the entries and switches on
 * the field's kind. The same register place serves reading a listing and composing a command, so
 * both directions agree on key, item and separator.
 */
#include "pages/interface/pagefields.h"

#include "link/commandtext.h"
#include "link/errorlines.h"
#include "link/parsers.h"
#include "pages/interface/configpage.h"
#include "pages/interface/systemregisters.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "widgets/spinedit.h"
#include "widgets/typinglimit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rz
{

// --- descriptions ----------------------------------------------------------------

Field Field::edit(QByteArray name, int maxLength)
{
    Field f;
    f.name = std::move(name);
    f.kind = FieldKind::Edit;
    f.maxLength = maxLength;
    return f;
}

Field Field::spin(QByteArray name, int minimum, int maximum, int initial)
{
    Field f;
    f.name = std::move(name);
    f.kind = FieldKind::Spin;
    f.minimum = minimum;
    f.maximum = maximum;
    // INT_MIN stands for "no start value given": spin("x", 5, 20) starts at 5, spin("x", 5, 20, 7)
    // at 7.
    f.initial = initial == INT_MIN ? minimum : initial;
    return f;
}

Field Field::combo(QByteArray name, QList<Caption> items)
{
    Field f;
    f.name = std::move(name);
    f.kind = FieldKind::Combo;
    f.items = std::move(items);
    return f;
}

Field Field::check(QByteArray name, Caption text, bool checked)
{
    Field f;
    f.name = std::move(name);
    f.kind = FieldKind::Check;
    f.captionText = std::move(text);
    // The check state shares the int used for spin values and combo items, so buildOne() tests it
    // against zero.
    f.initial = checked ? 1 : 0;
    return f;
}

Field Field::radios(QByteArray name, Caption title, QList<RadioChoice> choices)
{
    Field f;
    f.name = std::move(name);
    f.kind = FieldKind::Radio;
    f.captionText = std::move(title);
    f.choices = std::move(choices);
    return f;
}

// The setters are && qualified: they work on a temporary, change it in place and return a
// reference to that same object. A chain must therefore end by moving into a Field or a Field
// argument within the same statement. This one writes captionText, which also holds a check box's
// text and a group's title, so on those kinds it replaces what the constructor was given.
Field&& Field::caption(QByteArray labelName, int label, QString builtIn) &&
{
    captionName = std::move(labelName);
    captionText = {label, std::move(builtIn), {}};
    return std::move(*this);
}

Field&& Field::at(QByteArray key, int item, char separator) &&
{
    place = {std::move(key), item, separator};
    return std::move(*this);
}

Field&& Field::copies(RecordMember recordMember) &&
{
    member = std::move(recordMember);
    return std::move(*this);
}

Field&& Field::error(QByteArray line) &&
{
    errorLine = std::move(line);
    return std::move(*this);
}

Field&& Field::filter(KeyFilter keys) &&
{
    keyFilter = keys;
    return std::move(*this);
}

Field&& Field::required() &&
{
    isRequired = true;
    return std::move(*this);
}

// Only the changed mark is dropped; the repainting of a required edit is wired all the same.
Field&& Field::ownChangeRule() &&
{
    marksChanged = false;
    return std::move(*this);
}

// The two functions have to be each other's inverse: toItem serves the listing and the record on
// the way in, toCode on the way out. A code with no item should give an empty optional, which
// counts as a failed read.
Field&& Field::codes(std::function<std::optional<int>(int)> toItem, std::function<int(int)> toCode) &&
{
    codeToItem = std::move(toItem);
    itemToCode = std::move(toCode);
    return std::move(*this);
}

Field&& Field::fallback(QByteArray listed) &&
{
    fallbackValue = std::move(listed);
    return std::move(*this);
}

Field&& Field::keepOnFailure() &&
{
    keepsOnFailure = true;
    return std::move(*this);
}

Field&& Field::readTogether() &&
{
    readsTogether = true;
    return std::move(*this);
}

QByteArray indexed(const QByteArray& prefix, int index)
{
    return prefix + QByteArray::number(index);
}

QList<Field> repeated(int count, const std::function<Field(int)>& make)
{
    QList<Field> fields;
    fields.reserve(count);
    for (int i = 0; i < count; ++i)
        fields.append(make(i));
    return fields;
}

// Lives here because the header only forward declares ParamState; its record templates reach the
// Parametres part through this function without needing the full type.
Parametres& recordOf(ParamState& state)
{
    return state.parametres;
}

// --- controls --------------------------------------------------------------------

namespace
{

// An argument of 0 or more selects the pattern form, in which the number is filled into the label
// text; -1 means a plain caption. In the plain form label 0 skips the table and always shows the
// built-in text. The suffix follows in both forms.
QString captionOf(const Labels& labels, const Caption& caption, int argument = -1)
{
    if (argument >= 0) {
        const QByteArray pattern = labelOrDefault(labels[caption.label], fromUi(caption.builtIn));
        return toUi(fillPattern(pattern, qint64(argument))) + caption.suffix;
    }
    const QString text =
        caption.label > 0 ? uiLabel(labels, caption.label, caption.builtIn) : caption.builtIn;
    return text + caption.suffix;
}

// Whatever is not a QLineEdit is taken for a SpinEdit without a check, so callers may pass only
// edit and spin controls. This is why a text member belongs only on those two kinds.
QString shownText(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return static_cast<const SpinEdit*>(control)->text();
}

} // namespace

PageFields::PageFields(std::function<void()> markChanged, std::function<void()> addressRefused,
                       std::function<void()> textRefused)
    : markChanged_(std::move(markChanged)), addressRefused_(std::move(addressRefused)),
      textRefused_(std::move(textRefused))
{
}

// The control stays null until build(). Appending may move the list's storage, so a pointer
// obtained from entry() or field() must not be kept across an add.
void PageFields::add(Field field)
{
    entries_.append({std::move(field), nullptr, {}});
}

void PageFields::add(const QList<Field>& fields)
{
    for (const Field& f : fields)
        add(f);
}

void PageFields::build(QWidget* parent)
{
    // Entries that already have a control are skipped, so fields can be added and built in several
    // rounds without doubling the earlier ones.
    for (Entry& e : entries_)
        if (!e.control)
            buildOne(e, parent);
}

void PageFields::buildOne(Entry& e, QWidget* parent)
{
    const Field& f = e.field;
    const QString name = QString::fromLatin1(f.name);
    switch (f.kind) {
    case FieldKind::Edit: {
        auto* edit = new QLineEdit(parent);
        limitTyping(edit, f.maxLength);
        // An address field gets its own installer because it is also checked when the operator
        // leaves it; the other filters only judge keys. An edit without a filter compares unequal
        // to Address and then fails the second test too.
        if (f.keyFilter == KeyFilter::Address)
            installAddressField(edit, addressRefused_);
        else if (f.keyFilter)
            installKeyFilter(edit, *f.keyFilter);
        // Only an edit starts with its fallback; other kinds start from their initial value and
        // meet the fallback first when a read fails.
        if (f.fallbackValue)
            edit->setText(toUi(*f.fallbackValue));
        holdEightBitText(edit, textRefused_);
        e.control = edit;
        break;
    }
    case FieldKind::Spin: {
        auto* spin = new SpinEdit(parent);
        spin->setRange(f.minimum, f.maximum);
        spin->setValue(f.initial);
        spin->setDigitsOnly(true);
        holdEightBitText(spin);
        e.control = spin;
        break;
    }
    case FieldKind::Combo: {
        auto* combo = new QComboBox(parent);
        // The built-in texts stand in until applyLabels() replaces them. The items go in by
        // declaration order, which makes the combo index the index into f.items.
        for (const Caption& item : f.items)
            combo->addItem(item.builtIn + item.suffix);
        combo->setCurrentIndex(f.initial);
        e.control = combo;
        break;
    }
    case FieldKind::Check: {
        auto* check = new QCheckBox(f.captionText.builtIn, parent);
        check->setChecked(f.initial != 0);
        e.control = check;
        break;
    }
    case FieldKind::Radio: {
        auto* box = new QGroupBox(f.captionText.builtIn, parent);
        auto* column = new QVBoxLayout(box);
        // The layout, the button group and the buttons are all children of the box, so they are
        // deleted with it.
        auto* exclusive = new QButtonGroup(box);
        for (const RadioChoice& choice : f.choices) {
            auto* button = new QRadioButton(box);
            button->setObjectName(QString::fromLatin1(choice.name));
            exclusive->addButton(button);
            column->addWidget(button);
            // Buttons are appended in step with the choices; radioFor(), checkedLetter() and
            // applyLabels() use one index for both lists.
            e.radios.append(button);
        }
        if (!e.radios.isEmpty())
            static_cast<QRadioButton*>(e.radios.front())->setChecked(true);
        e.control = box;
        break;
    }
    }
    e.control->setObjectName(name);
    if (!f.captionName.isEmpty()) {
        auto* label = new QLabel(f.captionText.builtIn, parent);
        label->setObjectName(QString::fromLatin1(f.captionName));
        // Keyed by the field's name, not the label's own, since placeRows() and applyLabels() look
        // a caption up by its field.
        captions_.insert(f.name, label);
    }
    // Wired last, after the start values are set. Connected earlier, the setText() and
    // setChecked() calls above would already mark a fresh page as changed.
    wireChanged(e);
}

// Which Qt signal stands for the change event of each kind: edits, spin
// edits and buttons report changes made by the program too (a load marks
// its page changed that way); a combo box only the operator's choice.
void PageFields::wireChanged(const Entry& e)
{
    QWidget* control = e.control;
    // The handlers hold their own copy of the callback, so they do not refer back to this object
    // or to the entry, whose address can change.
    auto mark = markChanged_;
    // Comes before the marksChanged test so that a field with its own change rule is still painted
    // back. Only an edit may be required, as the cast gives null for other kinds. Clearing the
    // text paints nothing; the red comes from checkRequired().
    if (e.field.isRequired) {
        auto* edit = qobject_cast<QLineEdit*>(control);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
            if (!edit->text().isEmpty())
                paintWindowColour(edit);
        });
    }
    if (!e.field.marksChanged)
        return;
    switch (e.field.kind) {
    case FieldKind::Edit:
        QObject::connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, control, mark);
        break;
    case FieldKind::Spin:
        QObject::connect(static_cast<SpinEdit*>(control), &SpinEdit::textChanged, control, mark);
        break;
    case FieldKind::Combo:
        QObject::connect(static_cast<QComboBox*>(control), &QComboBox::activated, control, mark);
        break;
    case FieldKind::Check:
        QObject::connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, control, mark);
        break;
    case FieldKind::Radio:
        for (QWidget* button : e.radios)
            QObject::connect(static_cast<QRadioButton*>(button), &QRadioButton::toggled, button,
                             [mark](bool on) {
                                 // Choosing another button toggles two of them, the old one off
                                 // and the new one on; counting only "on" gives one mark per
                                 // change.
                                 if (on)
                                     mark();
                             });
        break;
    }
}

int PageFields::placeRows(QGridLayout* grid, const QList<QByteArray>& names, int row)
{
    // A field with a caption takes columns 0 and 1, one without spans both. Three names placed
    // from row 2 fill rows 2 to 4 and return 5, ready to be passed to the next call.
    for (const QByteArray& name : names) {
        if (QLabel* label = captions_.value(name)) {
            grid->addWidget(label, row, 0);
            grid->addWidget(control(name), row, 1);
        } else {
            grid->addWidget(control(name), row, 0, 1, 2);
        }
        ++row;
    }
    return row;
}

const PageFields::Entry* PageFields::entry(const QByteArray& name) const
{
    // The first match wins, so names have to be unique on a page: a second field of the same name
    // would be built but never found here.
    for (const Entry& e : entries_)
        if (e.field.name == name)
            return &e;
    return nullptr;
}

QWidget* PageFields::control(const QByteArray& name) const
{
    const Entry* e = entry(name);
    return e ? e->control : nullptr;
}

const Field* PageFields::field(const QByteArray& name) const
{
    const Entry* e = entry(name);
    return e ? &e->field : nullptr;
}

void PageFields::applyLabels(const Labels& labels) const
{
    for (const Entry& e : entries_) {
        const Field& f = e.field;
        // Edits and spin edits have nothing but this caption to translate; the switch below
        // handles the kinds that carry text of their own.
        if (QLabel* label = captions_.value(f.name))
            label->setText(captionOf(labels, f.captionText));
        switch (f.kind) {
        case FieldKind::Check:
            static_cast<QCheckBox*>(e.control)->setText(captionOf(labels, f.captionText));
            break;
        case FieldKind::Combo: {
            auto* combo = static_cast<QComboBox*>(e.control);
            for (int i = 0; i < f.items.size(); ++i)
                combo->setItemText(i, captionOf(labels, f.items[i]));
            break;
        }
        case FieldKind::Radio:
            static_cast<QGroupBox*>(e.control)->setTitle(captionOf(labels, f.captionText));
            for (int i = 0; i < f.choices.size(); ++i)
                static_cast<QRadioButton*>(e.radios[i])
                    ->setText(captionOf(labels, f.choices[i].caption, f.choices[i].argument));
            break;
        default:
            break;
        }
    }
}

// --- the gateway's listing and settings ------------------------------------------

std::optional<QByteArray> PageFields::listedValue(const QByteArray& answer, const RegisterPlace& place)
{
    // The "=" belongs to the search: "S7=" is not found in "S70=1", while the bare key would be.
    const QByteArray key = place.key + "=";
    if (place.key.isEmpty() || !answer.contains(key))
        return std::nullopt;
    if (place.item < 0)
        return valueAfterKey(key, answer);
    const QList<QByteArray> items = listAfterKey(key, answer, place.separator);
    // A list shorter than expected counts as missing for the items past its end: with two items
    // listed, item 1 is read and item 2 gives nothing.
    if (place.item >= items.size())
        return std::nullopt;
    return items[place.item];
}

void PageFields::readListing(const QByteArray& answer, const ErrorSink& errors,
                             const QList<QByteArray>& keys) const
{
    // An empty key list means every field that has a register. Fields without one are passed over
    // entirely: no default and no error line.
    auto wanted = [&keys](const RegisterPlace& place) {
        return !place.key.isEmpty() && (keys.isEmpty() || keys.contains(place.key));
    };
    // Registers read as one fail whole when one of their fields fails.
    QList<QByteArray> failedWhole;
    // A trial pass that changes no control. It has to finish before the second pass: if items 0
    // and 1 are read together and only item 1 is unreadable, item 0 would otherwise already show
    // its new value. Failure is noted by key, so it covers every field of that register, including
    // one not marked readsTogether itself.
    for (const Entry& e : entries_) {
        const RegisterPlace& place = e.field.place;
        if (e.field.readsTogether && wanted(place) && !setFromListed(e, listedValue(answer, place), false))
            failedWhole.append(place.key);
    }
    for (const Entry& e : entries_) {
        const RegisterPlace& place = e.field.place;
        if (!wanted(place))
            continue;
        // For a register that failed whole, the test stops before setFromListed(), so not even its
        // readable fields are applied.
        if (!failedWhole.contains(place.key) && setFromListed(e, listedValue(answer, place)))
            continue;
        // Keeping the shown value does not silence the failure; the error line below is given
        // either way.
        if (!e.field.keepsOnFailure)
            setDefault(e);
        if (!e.field.errorLine.isEmpty())
            errors(e.field.errorLine);
    }
}

// False when the value is missing or cannot stand in the control.
bool PageFields::setFromListed(const Entry& e, const std::optional<QByteArray>& value, bool apply) const
{
    if (!value)
        return false;
    const Field& f = e.field;
    switch (f.kind) {
    case FieldKind::Edit: {
        if (apply)
            static_cast<QLineEdit*>(e.control)->setText(toUi(*value));
        return true;
    }
    case FieldKind::Spin: {
        // Any whole number counts as read; the field's minimum and maximum are not consulted here.
        const std::optional<int> number = wholeNumber(*value);
        if (number && apply)
            static_cast<SpinEdit*>(e.control)->setValue(*number);
        return number.has_value();
    }
    case FieldKind::Combo: {
        auto* combo = static_cast<QComboBox*>(e.control);
        std::optional<int> item = wholeNumber(*value);
        // The code is translated before the range test, so the test judges an item index. With
        // three items, 0 to 2 pass, and 3 or an unknown code fails the read.
        if (item && f.codeToItem)
            item = f.codeToItem(*item);
        if (!item || *item < 0 || *item >= combo->count())
            return false;
        if (apply)
            combo->setCurrentIndex(*item);
        return true;
    }
    case FieldKind::Check: {
        const std::optional<int> number = wholeNumber(*value);
        if (number && apply)
            static_cast<QCheckBox*>(e.control)->setChecked(*number != 0);
        return number.has_value();
    }
    case FieldKind::Radio:
        // A letter the group does not take leaves the group as it is.
        if (value->isEmpty())
            return false;
        // Only the first character counts. An unknown letter still returns true, so readListing()
        // neither resets the group nor reports an error; only an empty value does that.
        if (QWidget* button = radioFor(f.name, value->at(0)); button && apply)
            static_cast<QRadioButton*>(button)->setChecked(true);
        return true;
    }
    return false;
}

void PageFields::setDefault(const Entry& e) const
{
    // The fallback goes through the same reading as a listed value, so for a combo with codes it
    // is the code, not the item index. A fallback that cannot stand in the control drops through
    // to the kind's default.
    if (e.field.fallbackValue && setFromListed(e, e.field.fallbackValue))
        return;
    // These defaults are not the start values: a check box declared as checked at start is
    // unchecked after a failed read.
    switch (e.field.kind) {
    case FieldKind::Edit:
        static_cast<QLineEdit*>(e.control)->setText(QString());
        break;
    case FieldKind::Spin:
        static_cast<SpinEdit*>(e.control)->setValue(0);
        break;
    case FieldKind::Combo:
        static_cast<QComboBox*>(e.control)->setCurrentIndex(0);
        break;
    case FieldKind::Check:
        static_cast<QCheckBox*>(e.control)->setChecked(false);
        break;
    case FieldKind::Radio:
        if (!e.radios.isEmpty())
            static_cast<QRadioButton*>(e.radios.front())->setChecked(true);
        break;
    }
}

// The counterpart of setFromListed(): what it returns can be read back into the same control.
QByteArray PageFields::listedFormOf(const Entry& e) const
{
    const Field& f = e.field;
    switch (f.kind) {
    case FieldKind::Edit:
        return fromUi(shownText(e.control));
    case FieldKind::Spin:
        return QByteArray::number(static_cast<SpinEdit*>(e.control)->value());
    case FieldKind::Combo: {
        // A combo without items reports index -1, so itemToCode can be called with -1.
        const int item = static_cast<QComboBox*>(e.control)->currentIndex();
        return QByteArray::number(f.itemToCode ? f.itemToCode(item) : item);
    }
    case FieldKind::Check:
        return static_cast<QCheckBox*>(e.control)->isChecked() ? "1" : "0";
    case FieldKind::Radio:
        return QByteArray(1, checkedLetter(f.name));
    }
    return {};
}

QByteArray PageFields::listedForm(const QByteArray& name) const
{
    const Entry* e = entry(name);
    return e ? listedFormOf(*e) : QByteArray();
}

// Places values by item number, not by the order the fields were declared. Items no field claims
// stay empty but keep their position: fields at items 0 and 2 holding 5 and 7 give "5,,7". The
// separator comes from the last field met, so all fields of a register must name the same one.
// Item fields take precedence over a whole-value field, and an unknown key gives an empty value.
QByteArray PageFields::settingValue(const QByteArray& key) const
{
    QList<QByteArray> items;
    QByteArray whole;
    char separator = ',';
    for (const Entry& e : entries_) {
        const RegisterPlace& place = e.field.place;
        if (place.key != key)
            continue;
        if (place.item < 0) {
            whole = listedFormOf(e);
            continue;
        }
        separator = place.separator;
        if (items.size() <= place.item)
            items.resize(place.item + 1);
        items[place.item] = listedFormOf(e);
    }
    return items.isEmpty() ? whole : items.join(separator);
}

// Values go in exactly as listedFormOf() gives them, without escaping; unsendable() is the check
// for text that would break up the command, and belongs before this call.
QByteArray PageFields::settingCommand(const QByteArray& key) const
{
    return "AT%" + key + "=" + settingValue(key) + "\r\n";
}

// --- page and record ---------------------------------------------------------------

void PageFields::pageToRecord(ParamState& state) const
{
    // A field without a record member matches none of the branches, so its value in the record is
    // left untouched.
    for (const Entry& e : entries_) {
        const Field& f = e.field;
        if (const auto* text = std::get_if<TextMember>(&f.member)) {
            (*text)(state) = fromUi(shownText(e.control));
        } else if (const auto* number = std::get_if<NumberMember>(&f.member)) {
            qint32& target = (*number)(state);
            if (f.kind == FieldKind::Spin) {
                target = static_cast<SpinEdit*>(e.control)->value();
            } else if (f.kind == FieldKind::Check) {
                target = static_cast<QCheckBox*>(e.control)->isChecked() ? 1 : 0;
            } else if (f.kind == FieldKind::Edit) {
                // An edit that holds no number keeps the record's value.
                if (const std::optional<int> n = wholeNumber(listedFormOf(e)))
                    target = *n;
            } else {
                // Combos and radio groups get here. A combo with codes records its code, not its
                // index; a radio letter is recorded as its digit, '2' as 2, and a letter that is
                // no digit as 0.
                target = listedFormOf(e).toInt();
            }
        } else if (const auto* letter = std::get_if<LetterMember>(&f.member)) {
            (*letter)(state) = checkedLetter(f.name);
        }
    }
}

// The state is not const only because the members return writable references; nothing is written
// to it. Setting the controls can fire the changed signals, so a caller that wants an unchanged
// page must clear the flag afterwards.
void PageFields::recordToPage(ParamState& state) const
{
    for (const Entry& e : entries_) {
        const Field& f = e.field;
        if (const auto* text = std::get_if<TextMember>(&f.member)) {
            const QString shown = toUi((*text)(state));
            if (auto* edit = qobject_cast<QLineEdit*>(e.control))
                edit->setText(shown);
            else
                static_cast<SpinEdit*>(e.control)->setText(shown);
        } else if (const auto* number = std::get_if<NumberMember>(&f.member)) {
            const qint32 value = (*number)(state);
            if (f.kind == FieldKind::Spin) {
                static_cast<SpinEdit*>(e.control)->setValue(value);
            } else if (f.kind == FieldKind::Edit) {
                static_cast<QLineEdit*>(e.control)->setText(QString::number(value));
            } else if (f.kind == FieldKind::Check) {
                static_cast<QCheckBox*>(e.control)->setChecked(value != 0);
            } else if (f.kind == FieldKind::Combo) {
                auto* combo = static_cast<QComboBox*>(e.control);
                const std::optional<int> item =
                    f.codeToItem ? f.codeToItem(value) : std::optional<int>(value);
                // A recorded value the combo cannot show selects the first item, without an error
                // line and without regard to the field's fallback: with three items, 5 shows item
                // 0.
                combo->setCurrentIndex(item && *item >= 0 && *item < combo->count() ? *item : 0);
            }
        } else if (const auto* letter = std::get_if<LetterMember>(&f.member)) {
            // A letter with no button leaves the current choice standing, as when reading a
            // listing.
            if (QWidget* button = radioFor(f.name, (*letter)(state)))
                static_cast<QRadioButton*>(button)->setChecked(true);
        }
    }
}

QList<QByteArray> PageFields::unsendable() const
{
    QList<QByteArray> lines;
    for (const Entry& e : entries_) {
        const RegisterPlace& place = e.field.place;
        // The separator is tested for whole-value fields too; unless .at() named another, that is
        // the comma.
        if (place.key.isEmpty() || fitsCommand(listedFormOf(e), QByteArray(1, place.separator)))
            continue;
        // Fields made by repeated() often share one error line, which should appear once however
        // many of them fail.
        appendOnce(lines, e.field.errorLine);
    }
    return lines;
}

bool PageFields::checkRequired() const
{
    bool filled = true;
    for (const Entry& e : entries_) {
        // The loop goes on after the first empty edit so that all of them are painted in one go.
        // Text is not trimmed: a single space counts as filled.
        if (!e.field.isRequired || !shownText(e.control).isEmpty())
            continue;
        paintRed(e.control);
        filled = false;
    }
    return filled;
}

// --- radio groups ------------------------------------------------------------------

QWidget* PageFields::radioFor(const QByteArray& group, char letter) const
{
    const Entry* e = entry(group);
    if (!e)
        return nullptr;
    // Needs a built group, because the buttons are picked by the index of the choice.
    for (int i = 0; i < e->field.choices.size(); ++i)
        if (e->field.choices[i].letter == letter)
            return e->radios[i];
    return nullptr;
}

char PageFields::checkedLetter(const QByteArray& group) const
{
    // A group in which no button is checked counts as its first letter, reject.
    const Entry* e = entry(group);
    // The '0' is fixed, not looked up in the choices; an unknown group and one without choices
    // give it as well.
    if (!e || e->field.choices.isEmpty())
        return '0';
    for (int i = 0; i < e->field.choices.size(); ++i)
        if (static_cast<QRadioButton*>(e->radios[i])->isChecked())
            return e->field.choices[i].letter;
    return '0';
}

} // namespace rz
