#pragma once

#include <QByteArray>

namespace rz
{

// Finds the secrets in one direction of the link's text as it comes, in
// pieces of any size (a typed key, an answer in several reads): the value of
// a secret register or of the SIM PIN command from its "=" to the line end,
// the PINs of a SIM PIN change or lock from their item to the line end,
// an extension's password up to its comma or, in a row of the extension
// table, up to the row's end, and a line typed at a password prompt. Each secret
// shows as one mask; the names match in any case, as the gateway takes them.
class SecretStreamMask
{
  public:
    // What a typed key was: text, part of a secret found by its name, or
    // part of a line typed at a password prompt (which no gateway echoes).
    enum class KeyKind { Text, Secret, PromptLine };

    // The next piece of the stream with its secrets masked; empty when the
    // whole piece belongs to a secret whose mask was shown already.
    QByteArray pass(const QByteArray& piece);
    // The same for one typed key, telling what the key was.
    QByteArray passKey(char key, KeyKind& kind);
    // What follows up to the line end is secret (typed at a password prompt).
    void secretLineFollows();
    // The line went out unseen (a password line): a new line starts.
    void lineEnded();
    // A key typed on the other side of the link: its echo is masked when the
    // key was secret, wherever the echo comes, also after a line of other
    // text that came between the keys.
    void expectEcho(char key, bool secret);

  private:
    enum class Ends { AtLineEnd, AtComma };

    QByteArray shownOf(char c, KeyKind* kind);
    void startSecret(Ends ends, bool byName, bool echo = false);
    bool endsSecret(char c) const;
    // Takes `c` as the echo of the next typed key when it is one; true when
    // that key was secret.
    bool takeSecretEcho(char c);
    void lineBreakRead();

    QByteArray line_; // the line so far, in upper case, up to the secret
    bool secret_ = false;
    bool maskShown_ = false;
    bool byName_ = false;
    bool echo_ = false; // the secret is the echo of typed secret keys
    Ends ends_ = Ends::AtLineEnd;
    // The typed keys whose echo is still to come, each with its secrecy
    // ('1' secret); a gateway that echoes nothing lets them go after a few
    // line breaks.
    QByteArray echoKeys_;
    QByteArray echoSecret_;
    int linesWithoutEcho_ = 0;
    bool lastWasLineEnd_ = false;
};

} // namespace rz
