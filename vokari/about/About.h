#pragma once

#include <QDialog>

class QLabel;

// "About Vokari": what the program is, its version, and a link to the home page.
class TfrmAboutVokari : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAboutVokari(QWidget *parent = nullptr);
    void setVersionText(const QString &versionText);   // e.g. "V2.0.0.1"
    void setHomepage(const QString &url);

private:
    QLabel *m_version;
    QLabel *m_link;
};

// "Project Brevia Version Information": the product family Vokari belongs to.
class TfrmAboutProjectBrevia : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAboutProjectBrevia(QWidget *parent = nullptr);
    void setVersionText(const QString &versionText);

private:
    QLabel *m_version;
};
