#pragma once

#include <QLineEdit>

// A line edit that reports its search text while a Korean syllable is still being composed: an
// input method holds the syllable in its preedit text, which QLineEdit leaves out of text() until
// it is committed, so filtering on textChanged alone would lag one syllable behind the typing.
class SearchBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchBox(QWidget *parent = nullptr);

    QString search() const;   // the text with the syllable being composed

signals:
    void searchChanged(const QString &search);

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void report();

    QString m_preedit;
    QString m_reported;
};
