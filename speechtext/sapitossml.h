#pragma once

#include <QString>

// Turns a text handed to a voice into SSML for espeak-ng.
//
// A text whose first character is '<' is SAPI 5 XML: silence, rate (absspeed/speed), volume, pitch
// (absmiddle/middle), emph, spell, lang and voice become their SSML counterparts, in any letter case
// and with values quoted or not; every other tag is dropped and its text kept. Markup that never
// closes (a '<' without its '>') is spoken as text, so it cannot swallow what follows. Any other text
// is spoken as it stands, tags and all. The result is a well-formed SSML fragment without a root.
QString sapiToSsml(const QString &text);

// The espeak-ng language for a Windows LANGID (0x412 → "ko"); empty when no voice here speaks it.
QString languageForLangId(int langId);
