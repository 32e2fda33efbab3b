/*
 * Runs the item dialog, where one row is typed: two display texts with a line-break count between
 * them, and two voice entries, each with a language and a speed, with a pause between them. Each
 * time it is shown it either fills the fields from the shared EditorExchange (Modify) or clears
 * the texts (Add). Save writes every field back into the exchange's row and sets saved. Cancel and
 * Esc only clear saved, and the caller reads the exchange once exec returns. While the copy box is
 * ticked, typing in a text field mirrors it into its voice field, and Preview speaks the markup
 * that export would make from the saved row.
 */
#include "AddModifyVokariEditor.h"

#include "dialogs.h"
#include "dropdownlabel.h"
#include "editordata.h"
#include "tavrin.h"
#include "voice.h"
#include "voicemarkup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLineEdit *namedEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QComboBox *namedList(const QString &name, const QStringList &entries, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(entries);
    list->setMaxVisibleItems(12);
    return list;
}

// A count the user changes only with the arrows: the spin box's own text field is read-only and
// carries the name of the edit box beside the up-down.
QSpinBox *countBox(const QString &upDownName, const QString &editName, int minimum, int maximum, int start,
                   QLineEdit **edit, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(upDownName);
    box->setRange(minimum, maximum);
    box->setValue(start);
    *edit = box->findChild<QLineEdit *>();
    (*edit)->setObjectName(editName);
    (*edit)->setReadOnly(true);
    box->setMinimumWidth(70);
    return box;
}

// Voice fields draw their text in blue, which sets them apart from the two text fields above them.
QLineEdit *voiceEdit(const QString &name, QWidget *parent)
{
    QLineEdit *edit = namedEdit(name, parent);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    edit->setPalette(palette);
    return edit;
}

// A field's text as the row stores it. Qt's line edits accept pasted line breaks, but the project
// and sentence files hold one row a line: a break inside a text would cut the row in two and lose it
// on the next open. Each break becomes a space, as if the text had been typed on one line.
QString storedText(const QLineEdit *edit)
{
    QString text = edit->text();
    // The two-character break is replaced first so that a Windows break gives one space, not two:
    // a pasted "a\r\nb" is stored as "a b".
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return trimBlanks(text);
}

} // namespace

// The three references are kept for the dialog's whole life. Each Save writes into the exchange,
// and the editor window reads the exchange after exec. The window flags ask for a title bar
// without the system's close buttons, which leaves Save, Cancel, Esc and F5 as the ways out.
TfrmAddModifyVokariEditor::TfrmAddModifyVokariEditor(EditorExchange &exchange, Dialogs &dialogs, Trace &trace,
                                                     QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_exchange(exchange)
    , m_dialogs(dialogs)
    , m_trace(trace)
{
    setObjectName(u"frmAddModifyVokariEditor"_s);
    setFixedSize(680, 460);

    ckbAutoCopyTextToVoice = new QCheckBox(u"Copy automatically text to voice data"_s, this);
    ckbAutoCopyTextToVoice->setObjectName(u"ckbAutoCopyTextToVoice"_s);
    ckbAutoCopyTextToVoice->setChecked(true);
    edText1 = namedEdit(u"edText1"_s, this);
    // The counts start at the same values as the TDataVokariEditorData defaults: two line breaks
    // (range 1 to 5) and one second of silence (range 0 to 60).
    UpDown1 = countBox(u"UpDown1"_s, u"edNumBR"_s, 1, 5, 2, &edNumBR, this);
    edText2 = namedEdit(u"edText2"_s, this);

    // Both language lists hold the same entries. FormActivate maps a stored code to a position
    // with FindLangIndex, and Save maps the chosen entry back to a code with languageCodeOfEntry.
    cbLang1 = namedList(u"cbLang1"_s, languageEntries(), this);
    edVoice1 = voiceEdit(u"edVoice1"_s, this);
    cbSpeed1 = namedList(u"cbSpeed1"_s, speedEntries(), this);
    ckbUseSilence = new QCheckBox(u"Silence"_s, this);
    ckbUseSilence->setObjectName(u"ckbUseSilence"_s);
    ckbUseSilence->setChecked(true);
    ckbUseSilence->setEnabled(false);   // the pause is always written
    UpDown2 = countBox(u"UpDown2"_s, u"edSeconds"_s, 0, 60, 1, &edSeconds, this);
    cbLang2 = namedList(u"cbLang2"_s, languageEntries(), this);
    edVoice2 = voiceEdit(u"edVoice2"_s, this);
    cbSpeed2 = namedList(u"cbSpeed2"_s, speedEntries(), this);

    // The voice rows have no captions of their own on the screen.
    labelDropDown(cbLang1, u"Language of voice 1"_s);
    labelDropDown(cbSpeed1, u"Speed of voice 1"_s);
    labelDropDown(cbLang2, u"Language of voice 2"_s);
    labelDropDown(cbSpeed2, u"Speed of voice 2"_s);
    edVoice1->setAccessibleName(u"Voice 1"_s);
    edVoice2->setAccessibleName(u"Voice 2"_s);
    // The counters' edit boxes carry names of their own, so the accessibility tree shows them
    // apart from their counters: each is named with its counter.
    for (auto [box, edit, name] : {std::tuple{UpDown1, edNumBR, u"Line breaks between text 1 and text 2"_s},
                                   std::tuple{UpDown2, edSeconds, u"Silence between voice 1 and voice 2, seconds"_s}}) {
        box->setAccessibleName(name);
        edit->setAccessibleName(name);
    }

    btnPreview = new QPushButton(u"Preview"_s, this);
    btnPreview->setObjectName(u"btnPreview"_s);
    btnPreview->setToolTip(u"Speak the voice data as Vokari will say it"_s);
    sbtnSave = new QPushButton(u"Save"_s, this);
    sbtnSave->setObjectName(u"sbtnSave"_s);
    QFont bold = sbtnSave->font();
    bold.setBold(true);
    sbtnSave->setFont(bold);
    sbtnCancel = new QPushButton(u"Cancel"_s, this);
    sbtnCancel->setObjectName(u"sbtnCancel"_s);
    // Enter belongs to the fields (it moves on), never to a default button.
    for (QPushButton *button : {btnPreview, sbtnSave, sbtnCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMinimumWidth(100);
    }

    auto *textGrid = new QGridLayout;
    auto *text1Label = new QLabel(u"Text 1"_s, this);
    text1Label->setBuddy(edText1);
    textGrid->addWidget(text1Label, 0, 0);
    // The text fields span columns 1 to 3, and only column 3 stretches, so the count box and its
    // caption in columns 1 and 2 keep their natural width.
    textGrid->addWidget(edText1, 0, 1, 1, 3);
    textGrid->addWidget(UpDown1, 1, 1);
    auto *brLabel = new QLabel(u"<BR>"_s, this);
    brLabel->setTextFormat(Qt::PlainText);   // not a line break: the mark's name
    textGrid->addWidget(brLabel, 1, 2);
    auto *text2Label = new QLabel(u"Text 2"_s, this);
    text2Label->setBuddy(edText2);
    textGrid->addWidget(text2Label, 2, 0);
    textGrid->addWidget(edText2, 2, 1, 1, 3);
    textGrid->setColumnStretch(3, 1);

    auto *voiceGrid = new QGridLayout;
    voiceGrid->addWidget(cbLang1, 0, 0);
    voiceGrid->addWidget(edVoice1, 0, 1);
    voiceGrid->addWidget(cbSpeed1, 0, 2);
    auto *silenceRow = new QHBoxLayout;
    silenceRow->addWidget(ckbUseSilence);
    silenceRow->addWidget(UpDown2);
    silenceRow->addWidget(new QLabel(u"seconds"_s, this));
    silenceRow->addStretch();
    voiceGrid->addLayout(silenceRow, 1, 0, 1, 3);
    voiceGrid->addWidget(cbLang2, 2, 0);
    voiceGrid->addWidget(edVoice2, 2, 1);
    voiceGrid->addWidget(cbSpeed2, 2, 2);
    voiceGrid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPreview);
    buttons->addStretch();
    buttons->addWidget(sbtnSave);
    buttons->addWidget(sbtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(heading(u"Text data"_s, this));
    layout->addWidget(ckbAutoCopyTextToVoice);
    layout->addLayout(textGrid);
    layout->addSpacing(16);
    layout->addWidget(heading(u"Voice data"_s, this));
    layout->addLayout(voiceGrid);
    // The stretch pushes the button row to the bottom of the fixed-size window.
    layout->addStretch();
    layout->addLayout(buttons);

    // textChanged also fires on setText and clear, so the mirroring runs when FormActivate fills
    // or clears the fields, not only when the user types.
    connect(edText1, &QLineEdit::textChanged, this, &TfrmAddModifyVokariEditor::edText1Change);
    connect(edText2, &QLineEdit::textChanged, this, &TfrmAddModifyVokariEditor::edText2Change);
    connect(sbtnSave, &QPushButton::clicked, this, &TfrmAddModifyVokariEditor::sbtnSaveClick);
    connect(sbtnCancel, &QPushButton::clicked, this, &TfrmAddModifyVokariEditor::sbtnCancelClick);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmAddModifyVokariEditor::btnPreviewClick);

    // The dialog sees every key before its controls, so Enter, Esc and F5 work wherever the focus is.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // Only children that exist at this point get the filter, so any widget added later would not
    // see Enter, Esc or F5 handled here. The dialog itself is filtered as well.
    installEventFilter(this);
}

TfrmAddModifyVokariEditor::~TfrmAddModifyVokariEditor() = default;

// Only the four text fields are emptied. The counts, languages and speeds keep the values from the
// last use. Clearing edText1 while the copy box is ticked also mirrors the empty text into
// edVoice1.
void TfrmAddModifyVokariEditor::ClearTextFields()
{
    edText1->clear();
    edText2->clear();
    edVoice1->clear();
    edVoice2->clear();
}

// The dialog is centred on its screen and refilled each time it opens, because the one instance is
// reused for every add and modify.
void TfrmAddModifyVokariEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormActivate();
}

void TfrmAddModifyVokariEditor::FormActivate()
{
    if (m_exchange.mode == EditorExchange::Modify) {
        setWindowTitle(u"Modifying"_s);
        const TDataVokariEditorData &row = m_exchange.data;
        // The voice fields come after the text fields, so the automatic copy cannot overwrite them.
        edText1->setText(row.text1);
        UpDown1->setValue(row.num_br);
        edText2->setText(row.text2);
        cbLang1->setCurrentIndex(FindLangIndex(languageEntries(), row.num_lang1));
        edVoice1->setText(row.voice1);
        // Speeds are stored from 1 and listed from index 0: a stored speed of 3 selects index 2,
        // and Save adds the 1 back.
        cbSpeed1->setCurrentIndex(row.speed1 - 1);
        UpDown2->setValue(row.num_silence);
        cbLang2->setCurrentIndex(FindLangIndex(languageEntries(), row.num_lang2));
        edVoice2->setText(row.voice2);
        cbSpeed2->setCurrentIndex(row.speed2 - 1);
    } else {
        setWindowTitle(u"Adding new data"_s);
        // In Add mode the exchange's row is not read. The controls other than the texts show
        // whatever was chosen last.
        ClearTextFields();
    }
    edText1->setFocus();
}

// The raw text is copied, line breaks included. They are turned into spaces only when the row is
// saved or previewed.
void TfrmAddModifyVokariEditor::edText1Change()
{
    if (ckbAutoCopyTextToVoice->isChecked())
        edVoice1->setText(edText1->text());
}

void TfrmAddModifyVokariEditor::edText2Change()
{
    if (ckbAutoCopyTextToVoice->isChecked())
        edVoice2->setText(edText2->text());
}

void TfrmAddModifyVokariEditor::sbtnSaveClick()
{
    // Only Text 1 is required. A field holding only blanks counts as empty, while Text 2 and both
    // voices may stay empty. When F5 leads here with an empty Text 1, the message appears and the
    // dialog stays open.
    if (trimBlanks(edText1->text()).isEmpty()) {
        m_dialogs.message(u"Text is required!"_s);
        return;
    }
    // The fields are written straight into the exchange's row, so in Modify mode they overwrite
    // the values FormActivate loaded. The window converts the row to list text only when saved is
    // true.
    TDataVokariEditorData &record = m_exchange.data;
    record.text1 = storedText(edText1);
    record.num_br = UpDown1->value();
    record.text2 = storedText(edText2);
    record.num_lang1 = languageCodeOfEntry(cbLang1->currentText());
    record.voice1 = storedText(edVoice1);
    record.speed1 = cbSpeed1->currentIndex() + 1;
    record.num_silence = UpDown2->value();
    record.num_lang2 = languageCodeOfEntry(cbLang2->currentText());
    record.voice2 = storedText(edVoice2);
    record.speed2 = cbSpeed2->currentIndex() + 1;
    // saved is set before accept, so it is already true when exec returns in the window.
    m_exchange.saved = true;
    if (m_previewVoice)
        m_previewVoice->purge();
    accept();
}

void TfrmAddModifyVokariEditor::sbtnCancelClick()
{
    m_exchange.saved = false;
    if (m_previewVoice)
        m_previewVoice->purge();
    reject();
}

// The language goes from entry to code to text, the same route Save and rowFromData take into the
// row's language column. The texts pass through storedText, and the speeds get the same +1. This
// way the preview hears what export later builds from that row.
QString TfrmAddModifyVokariEditor::currentVoiceMarkup() const
{
    return MakeVoiceMarkup(languageCodeText(languageCodeOfEntry(cbLang1->currentText())),
                           storedText(edVoice1), cbSpeed1->currentIndex() + 1, UpDown2->value(),
                           languageCodeText(languageCodeOfEntry(cbLang2->currentText())),
                           storedText(edVoice2), cbSpeed2->currentIndex() + 1);
}

// The voice is made on the first preview and reused. It is purged before each speak, and again on
// Save and Cancel.
void TfrmAddModifyVokariEditor::btnPreviewClick()
{
    if (!m_previewVoice)
        m_previewVoice = createVoice(u"AddModifyVokariEditor"_s, m_trace);
    m_previewVoice->purge();
    m_previewVoice->speak(currentVoiceMarkup());
}

// Only key presses are handled here. Esc and F5 act from any field, and Enter moves the focus
// along Text 1, Text 2, Voice 1, Voice 2.
bool TfrmAddModifyVokariEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        sbtnCancelClick();
        return true;
    case Qt::Key_F5:
        sbtnSaveClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (watched == edText1) {
            edText2->setFocus();
            return true;
        }
        if (watched == edText2) {
            edVoice1->setFocus();
            return true;
        }
        if (watched == edVoice1) {
            edVoice2->setFocus();
            return true;
        }
        // Elsewhere Enter does nothing: the dialog has no default button.
        return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this;
    default:
        return QDialog::eventFilter(watched, event);
    }
}
