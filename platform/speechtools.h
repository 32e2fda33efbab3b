#pragma once

#include "voiceprofile.h"

#include <QString>
#include <QStringList>

class UserDictionary;

// For tools that speak outside Vokari with Vokari's voice.

// Words per minute for a rate from -100 (a third as fast) through 0 (wordsPerMinute) to 100
// (three times as fast), within what espeak-ng can do.
int scaledRate(int wordsPerMinute, int rate);

// The profile as the text front end sees it: a neural model's folder is read as the model's
// language ("ko"), an espeak-ng voice as itself, and a folder that is no usable model as the
// espeak-ng voice that speaks in its place.
VoiceProfile readingProfile(const VoiceProfile &profile);

// The text as the engine is asked to say it: plain text respelled as it is pronounced (where the
// voice reads Korean), markup (a text starting with '<') as the SSML the engine reads.
// The user's pronunciation dictionary is applied first.
QString textForEngine(const QString &text, const VoiceProfile &profile, const UserDictionary &dictionary);

// Synthesises the texts one after the other, as Vokari's voice would speak them, into one WAV
// file at path (replaced if it exists), as fast as the engine goes. False, with a reason in
// *error, when the engine cannot start or the file cannot be written.
bool writeSpeechWav(const QStringList &texts, const VoiceProfile &profile, const UserDictionary &dictionary,
                    const QString &path, QString *error);
