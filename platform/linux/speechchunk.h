#pragma once

#include <QList>
#include <QString>

// A piece of an utterance that espeak-ng synthesises in one call, or a stretch of silence.
struct SpeechChunk
{
    QString ssml;             // empty for a silence
    int silenceMs = 0;
    bool clauseEnd = false;   // ends at punctuation in mid-utterance: espeak adds its pause

    bool operator==(const SpeechChunk &) const = default;
};

// Cuts SSML (as sapiToSsml writes it) into chunks:
// - at every <break time="…"/>, which becomes a silence of its own: espeak-ng 1.51 drops a break
//   that comes before any text, does not add up two breaks in a row and stretches or shrinks
//   breaks inside <prosody rate>; silence we make ourselves is exact;
// - after a clause (a comma, a full stop) once the piece has some length, and at a space in long
//   runs, so one voice's long text holds the engine for a few milliseconds at a time and another
//   voice gets its turn soon.
// Each chunk reopens the elements open at its start and closes them at its end. Chunks without
// text are left out; adjacent silences are added up.
QList<SpeechChunk> splitSsml(const QString &ssml);
