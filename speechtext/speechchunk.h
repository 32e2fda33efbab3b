#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A piece of an utterance that espeak-ng synthesises in one call, a stretch of silence, or SSML
// <mark/>s.
struct SpeechChunk
{
    QString ssml;             // empty for a silence or marks
    int silenceMs = 0;
    bool clauseEnd = false;   // ends at punctuation in mid-utterance: espeak adds its pause
    QStringList marks{};      // names of the marks reached here; ssml is then empty

    bool operator==(const SpeechChunk &) const = default;
};

// Cuts SSML (as sapiToSsml writes it) into chunks:
// - at every <break time="…"/>, which becomes a silence of its own: espeak-ng 1.51 drops a break
//   that comes before any text, does not add up two breaks in a row and stretches or shrinks
//   breaks inside <prosody rate>; silence we make ourselves is exact;
// - after a clause (a comma, a full stop) once the piece has some length, and at a space in long
//   runs, so one voice's long text holds the engine for a few milliseconds at a time and another
//   voice gets its turn soon.
// - at every <mark name="…"/>, which becomes a chunk of its own (marks in a row share one): the
//   voice reports it where the audio reaches it. espeak-ng 1.51 loses most marks in Korean text,
//   so it never sees them; a cut after a clause keeps the engine's pause there.
// Each chunk reopens the elements open at its start and closes them at its end. Chunks without
// text are left out; adjacent silences are added up.
QList<SpeechChunk> splitSsml(const QString &ssml);
