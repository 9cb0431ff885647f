#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace rz
{

// The OK (default button) and Cancel buttons of a row dialog, to the right
// of a row; Cancel closes the dialog and changes nothing. The caller
// connects OK to its own check.
QHBoxLayout* okCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);

} // namespace rz
