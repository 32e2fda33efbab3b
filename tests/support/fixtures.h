#pragma once

// Where the checked-in test fixtures are: tests/fixtures of the source tree
// ($VOKARI_SOURCE_DIR, set by the test registration).

#include <QString>

// The path of a fixture, name relative to tests/fixtures ("feeds/hostile.xml").
inline QString fixturePath(const QString &name)
{
    return qEnvironmentVariable("VOKARI_SOURCE_DIR") + QStringLiteral("/tests/fixtures/") + name;
}
