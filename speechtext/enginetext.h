#pragma once

#include <QString>
#include <QStringView>

class UserDictionary;

// Whether espeak-ng reads text with this voice as Korean ("ko", "ko+f2").
bool isKoreanVoice(QStringView voice);

// The SSML the engine gets for a text handed to a voice: the markup translated, and Korean
// respelled as it is pronounced when the voice reads it as Korean.
QString ssmlForEngine(const QString &text, QStringView voice);
// The same with the user's pronunciation dictionary applied first, to the text outside tags.
QString ssmlForEngine(const QString &text, QStringView voice, const UserDictionary &dictionary);
