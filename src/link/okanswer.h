#pragma once

#include <QByteArray>

namespace rz
{

// The ways an answer counts as "OK". Each caller takes the rule its reading
// needs; the rules differ on purpose.

// A line by which the gateway ends an answer, blanks around it left out:
// the result words of the command interpreter ("OK", "ERROR", "BUSY"),
// those a GSM module's call gives ("NO CARRIER", "NO ANSWER", "NO
// DIALTONE"), and the page prompt "<SPACE>" of a paged listing. The one
// list every reader of an answer's end goes by.
bool isResultLine(const QByteArray& line);

// The answer collection's test of a complete answer: "OK", "BUSY", "ERROR"
// or "<SPACE>" right before its last two characters (its line break), or a
// login prompt anywhere in it.
bool isCompleteAnswer(const QByteArray& answer);

// The answer's result is "OK": a line that is exactly "OK", not undone by an
// "ERROR" or "BUSY" line after it. An echoed command or a value that merely
// contains "OK" does not count; unsolicited lines after it ("Init: OK") do
// not matter.
bool isOkAnswer(const QByteArray& answer);

// "OK" stands anywhere in the text: for reads that may end inside a line
// and for a modem's answer collected up to its result word.
bool holdsOk(const QByteArray& text);

// The result line "\r\nOK\r\n", with the line breaks on both sides.
bool holdsOkLine(const QByteArray& text);

// A result word that ends a line: "OK", "BUSY" or "ERROR" before CR LF.
bool holdsResultLine(const QByteArray& text);

// True when the text holds one of the login prompts "ZQ login:", "ZW login:",
// "ZX login:".
bool holdsLoginPrompt(const QByteArray& text);

// The command interpreter answered: a line that is exactly "OK" or "ERROR",
// with no login prompt after it. A line the gateway prints of its own after
// it (RING, a status line) changes nothing; a login prompt after it means
// the gateway restarted or logged the operator out, and a restart's
// "Init: OK" or any other text is not the interpreter answering.
bool interpreterAnswered(const QByteArray& answer);

// A line that is exactly "OK" or "ERROR" stands anywhere in the text: the
// command interpreter answered inside a flow of other text.
bool holdsResultWordLine(const QByteArray& text);

// The text ends with "OK" and two more characters (its line break): for a
// listing whose last page is told by its very end.
bool endsWithOkLine(const QByteArray& text);

} // namespace rz
