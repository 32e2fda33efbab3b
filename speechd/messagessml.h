#pragma once

#include <QString>

// What Speech Dispatcher hands the module, as SSML for espeak-ng (before the Korean front end):
// fragments without the <speak> root, which would cost a pause of its own at the end.

// A message: SSML from the server (or from its client) kept to the elements espeak-ng reads well
// — mark, break, prosody, emphasis, say-as, voice, s, p, sub (its alias is said) — with every
// other element dropped and its text kept; text and attribute values escaped again. A message
// that is no well-formed XML is said as plain text. spell: every letter said on its own.
QString messageSsml(const QString &message, bool spell);

// One character (CHAR), said by its name where it has one (punctuation, a space).
QString characterSsml(const QString &character);

// A key name (KEY) such as "a", "shift_a", "control_alt_delete", "kp-enter": single letters are
// said as characters, names as words.
QString keySsml(const QString &key);
