#include "voicesettingsdialog.h"

#include "dialogs.h"
#include "pronunciationdialog.h"
#include "voice.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// espeak-ng's own limits for words per minute.
constexpr int SlowestRate = 80;
constexpr int FastestRate = 450;

constexpr int LanguageRole = Qt::UserRole + 1;

QString sampleText(const QString &language)
{
    if (language.isEmpty() || language.startsWith(u"ko"))
        return u"안녕하세요. 지금 고른 목소리와 속도로 읽어 드립니다."_s;
    return u"Hello. This is how Vokari will sound."_s;
}

} // namespace

VoiceSettingsDialog::VoiceSettingsDialog(Trace &trace, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_trace(trace)
    , m_dialogs(dialogs)
    , cbVoice(new QComboBox(this))
    , UpDownRate(new QSpinBox(this))
    , btnVoiceFolder(new QPushButton(u"폴더에서…"_s, this))
    , btnPreview(new QPushButton(u"들어 보기"_s, this))
    , btnDictionary(new QPushButton(u"발음 사전(&D)…"_s, this))
    , btnOK(new QPushButton(u"확인"_s, this))
    , btnCancel(new QPushButton(u"취소"_s, this))
{
    setObjectName(u"VoiceSettingsDialog"_s);
    setWindowTitle(u"음성 설정"_s);
    cbVoice->setObjectName(u"cbVoice"_s);
    UpDownRate->setObjectName(u"UpDownRate"_s);
    btnVoiceFolder->setObjectName(u"btnVoiceFolder"_s);
    btnVoiceFolder->setToolTip(u"신경망 음성 모델이 든 폴더를 고릅니다."_s);
    btnPreview->setObjectName(u"btnPreview"_s);
    btnDictionary->setObjectName(u"btnDictionary"_s);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel->setObjectName(u"btnCancel"_s);

    UpDownRate->setRange(SlowestRate, FastestRate);
    UpDownRate->setSingleStep(10);
    UpDownRate->setSuffix(u" 단어/분"_s);
    btnOK->setDefault(true);

    auto *form = new QFormLayout;
    auto *voiceRow = new QHBoxLayout;
    voiceRow->addWidget(cbVoice, 1);
    voiceRow->addWidget(btnVoiceFolder);
    // A row that holds a layout gets no buddy from the form: the caption is tied to the list here,
    // so a screen reader names it.
    auto *voiceLabel = new QLabel(u"음성"_s, this);
    voiceLabel->setBuddy(cbVoice);
    form->addRow(voiceLabel, voiceRow);
    form->addRow(u"속도"_s, UpDownRate);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPreview);
    buttons->addWidget(btnDictionary);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Tab in reading order: the folder button stands beside the list, before the rate.
    setTabOrder(cbVoice, btnVoiceFolder);
    setTabOrder(btnVoiceFolder, UpDownRate);
    setTabOrder(UpDownRate, btnPreview);
    setTabOrder(btnPreview, btnDictionary);
    setTabOrder(btnDictionary, btnOK);
    setTabOrder(btnOK, btnCancel);

    connect(btnPreview, &QPushButton::clicked, this, &VoiceSettingsDialog::btnPreviewClick);
    connect(btnOK, &QPushButton::clicked, this, &VoiceSettingsDialog::btnOKClick);
    connect(btnVoiceFolder, &QPushButton::clicked, this, &VoiceSettingsDialog::btnVoiceFolderClick);
    connect(btnDictionary, &QPushButton::clicked, this, &VoiceSettingsDialog::btnDictionaryClick);
    connect(btnCancel, &QPushButton::clicked, this, &VoiceSettingsDialog::reject);
    connect(this, &QDialog::finished, this, &VoiceSettingsDialog::stopPreview);

    m_chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, u"음성 모델 폴더"_s, start);
    };

    const QList<VoiceInfo> voices = availableVoices();
    for (const VoiceInfo &v : voices) {
        cbVoice->addItem(u"%1 (%2)"_s.arg(v.description, v.language), v.name);
        cbVoice->setItemData(cbVoice->count() - 1, v.language, LanguageRole);
    }
    load();
}

VoiceSettingsDialog::~VoiceSettingsDialog() = default;

void VoiceSettingsDialog::showEvent(QShowEvent *event)
{
    // The stored choice may have changed since the dialog was last open (another Vokari, a file
    // edited by hand): always start from it.
    load();
    QDialog::showEvent(event);
}

void VoiceSettingsDialog::load()
{
    const VoiceProfile stored = loadVoiceProfile();
    int index = cbVoice->findData(stored.voice);
    if (index < 0) {
        // A voice the engine does not list (a variant, a voice since removed) stays selectable,
        // so confirming the dialog unchanged never changes the voice.
        cbVoice->insertItem(0, stored.voice, stored.voice);
        cbVoice->setItemData(0, stored.voice.section(u'+', 0, 0), LanguageRole);
        index = 0;
    }
    cbVoice->setCurrentIndex(index);
    UpDownRate->setValue(stored.rate);
}

VoiceProfile VoiceSettingsDialog::profile() const
{
    VoiceProfile p;
    if (cbVoice->currentIndex() >= 0)
        p.voice = cbVoice->currentData().toString();
    p.rate = UpDownRate->value();
    return p;
}

void VoiceSettingsDialog::btnPreviewClick()
{
    // The preview speaks with the choice on screen, saved or not.
    if (!m_previewVoice)
        m_previewVoice = createVoice(u"voicesettings"_s, m_trace);
    m_previewVoice->purge();
    m_previewVoice->setProfileOverride(profile());
    m_previewVoice->speak(sampleText(cbVoice->currentData(LanguageRole).toString()));
}

void VoiceSettingsDialog::btnOKClick()
{
    if (!saveVoiceProfile(profile())) {
        m_dialogs.message(u"음성 설정을 저장하지 못했습니다."_s, windowTitle(), Dialogs::Icon::Error);
        return;
    }
    accept();
}

void VoiceSettingsDialog::btnVoiceFolderClick()
{
    const QString chosen = m_chooseFolder(neuralVoicesFolder());
    if (chosen.isEmpty())
        return;
    const QString folder = QDir::cleanPath(QDir(chosen).absolutePath());
    const QString problem = modelFolderProblem(folder);
    if (!problem.isEmpty()) {
        // The voice chosen so far stays.
        m_dialogs.message(u"이 폴더는 음성으로 쓸 수 없습니다: %1"_s.arg(problem), windowTitle(), Dialogs::Icon::Warning);
        return;
    }
    int index = cbVoice->findData(folder);
    if (index < 0) {
        cbVoice->addItem(QDir(folder).dirName(), folder);
        index = cbVoice->count() - 1;
    }
    cbVoice->setCurrentIndex(index);
}

void VoiceSettingsDialog::btnDictionaryClick()
{
    // The dictionary of the voice on screen, chosen or not yet saved.
    if (!m_pronunciation)
        m_pronunciation = std::make_unique<PronunciationDialog>(m_trace, m_dialogs, this);
    m_pronunciation->setVoice(profile().voice);
    m_pronunciation->open();
}

void VoiceSettingsDialog::stopPreview()
{
    if (m_previewVoice)
        m_previewVoice->purge();
}
