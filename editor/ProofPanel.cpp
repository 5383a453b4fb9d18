// The proof panel: searches for a win of the level being edited without blocking the editor,
// shows the winning key script, its length and the time the search took, and replays it on the
// board.
#include "ProofPanel.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "EditorTexts.h"

namespace grb {

namespace {

// Builds the Russian locale once, on first use, and hands out that one instance for every number
// shown in this panel, so counts and seconds share its digit grouping and decimal comma.
const QLocale& Russian() {
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// Converts to qulonglong so the locale's unsigned overload formats the whole range of a size_t
// count without going through a signed type.
QString Count(std::size_t value) {
    return Russian().toString(static_cast<qulonglong>(value));
}

// Why the level checks rule out a win, to follow «Уровень не пройти: ».
QString RuledOutText(const LevelProblem& problem) {
    // Starts from the check's own sentence and, for a differing apple count, adds that the hidden
    // ladder will never appear. The first letter is then lowered so the result reads on after the
    // colon in «Уровень не пройти: ».
    QString text = ProblemText(problem);
    if (problem.kind == CheckProblem::AppleCountDiffers) {
        text += QCoreApplication::translate("grb::ProofPanel",
                                            " Скрытая лестница никогда не появится.");
    }
    // Guards the empty case, where indexing the first character would be out of range.
    if (!text.isEmpty()) {
        text[0] = text[0].toLower();
    }
    return text;
}

}  // namespace

// Maps a replay tick to the script lines that produced it, as a pair of first and last line
// indexes. Each "wait" line covers its milliseconds divided by kPlayerStepMs ticks, and the range
// (played, played + ticks] belongs to it. For example, after waits covering 2 and 3 ticks, tick 4
// falls in the second wait, and its pair runs from the last "key" line before that wait to the
// wait itself. The result is {0, 0} when no wait covers the tick, as for tick 0 or a tick past the
// end.
std::pair<int, int> ScriptLinesOfTick(const QString& script, int tick) {
    const QStringList lines = script.split(QLatin1Char('\n'));
    int played = 0;
    int keyLine = -1;
    for (int line = 0; line < lines.size(); ++line) {
        if (lines[line].startsWith(QStringLiteral("key "))) {
            // Only the latest key line before a wait is kept, so the highlighted range starts
            // there.
            keyLine = line;
        } else if (lines[line].startsWith(QStringLiteral("wait "))) {
            // mid(5) drops the "wait " prefix. A number that does not parse gives 0 ticks, so that
            // line never matches a tick. The integer division also drops any remainder shorter
            // than one step.
            const int ticks = lines[line].mid(5).toInt() / kPlayerStepMs;
            if (tick > played && tick <= played + ticks) {
                return {keyLine >= 0 ? keyLine : line, line};
            }
            played += ticks;
            // Cleared after each wait, so a wait with no key line of its own returns itself as
            // both ends of the range.
            keyLine = -1;
        }
    }
    return {0, 0};
}

QString SecondsText(double seconds) {
    return QCoreApplication::translate("grb::ProofPanel", "%1 с")
        .arg(Russian().toString(seconds, 'f', seconds < 10 ? 2 : 1));
}

// Builds the actions and shortcuts, lays out the buttons, bar, labels and script view, and
// connects the runner, the replayer and the model. It ends by drawing the panel's first state.
ProofPanel::ProofPanel(LevelModel& model, BoardCanvas& canvas, QWidget* parent)
    : QWidget(parent), model_(model), canvas_(canvas) {
    prove_ = new QAction(tr("Проверить &проходимость"), this);
    prove_->setShortcut(QKeySequence(Qt::Key_F7));
    prove_->setToolTip(tr("Найти выигрыш этого уровня (F7)"));
    saveScript_ = new QAction(tr("Сохранить &сценарий…"), this);
    saveScript_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    saveScript_->setToolTip(tr("Записать выигрыш как сценарий grbsim (Ctrl+E)"));
    replay_ = new QAction(tr("Показать &прохождение"), this);
    replay_->setShortcut(QKeySequence(Qt::Key_F8));
    replay_->setToolTip(tr("Показать выигрыш на поле (F8; Esc останавливает показ)"));
    // Esc stops a replay anywhere in the window, and is left alone otherwise.
    stopReplay_ = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { replayer_.Stop(); });
    stopReplay_->setContext(Qt::WindowShortcut);
    // Enabled only while a replay runs, from ToggleReplay until the replayer's finished handler,
    // so Esc does nothing here otherwise.
    stopReplay_->setEnabled(false);
    // While a replay is shown: the space bar holds it and lets it go on, the right arrow plays
    // one tick and holds.
    pauseReplay_ = new QAction(tr("Па&уза"), this);
    pauseReplay_->setShortcut(QKeySequence(Qt::Key_Space));
    pauseReplay_->setShortcutContext(Qt::WindowShortcut);
    pauseReplay_->setCheckable(true);
    pauseReplay_->setToolTip(tr("Остановить показ на этом ходу и продолжить (пробел)"));
    stepReplay_ = new QAction(tr("&Шаг"), this);
    stepReplay_->setShortcut(QKeySequence(Qt::Key_Right));
    stepReplay_->setShortcutContext(Qt::WindowShortcut);
    stepReplay_->setToolTip(tr("Показать один следующий ход (стрелка вправо)"));
    // Added to the panel so that their window-wide shortcuts work even though the actions sit on
    // no menu.
    addAction(pauseReplay_);
    addAction(stepReplay_);
    pauseReplay_->setEnabled(false);
    stepReplay_->setEnabled(false);
    connect(pauseReplay_, &QAction::toggled, this, [this](bool on) { replayer_.SetPaused(on); });
    connect(stepReplay_, &QAction::triggered, this, [this] {
        replayer_.Step();
        // After a single step, the pause button is set to whatever paused state the replayer has
        // been left in.
        pauseReplay_->setChecked(replayer_.paused());
    });

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* proveButton = new QToolButton(this);
    proveButton->setDefaultAction(prove_);
    buttons->addWidget(proveButton);
    cancel_ = new QPushButton(tr("Отмена"), this);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Only while a search runs: how much of its budget it has spent.
    bar_ = new QProgressBar(this);
    // Shows the runner's progress values, from 0 to 100, as a percentage of the budget or of the
    // time.
    bar_->setRange(0, 100);
    bar_->setFormat(tr("Поиск: %p% бюджета"));
    bar_->hide();
    layout->addWidget(bar_);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(status_, 1);
    // ShowState shows this button only when the last proof ran out of time.
    longer_ = new QPushButton(tr("Искать дольше"), this);
    longer_->setToolTip(tr("Искать выигрыш ещё раз, отведя вдвое больше времени"));
    longer_->hide();
    statusRow->addWidget(longer_, 0, Qt::AlignTop);
    layout->addLayout(statusRow);
    margin_ = new QLabel(this);
    margin_->setWordWrap(true);
    margin_->setToolTip(
        tr("Выигрыш ищется ещё раз так, будто каждое пятое нажатие пропадает: человек, в отличие "
           "от поиска, медлит и ошибается."));
    layout->addWidget(margin_);
    script_ = new QPlainTextEdit(this);
    script_->setReadOnly(true);
    script_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    script_->setPlaceholderText(tr("Здесь появится сценарий выигрыша."));
    layout->addWidget(script_, 1);
    auto* replayRow = new QHBoxLayout;
    auto* replayButton = new QToolButton(this);
    replayButton->setDefaultAction(replay_);
    // As wide for «Остановить показ» as for «Показать прохождение»: the panel, and the board
    // beside it, do not move as a replay starts and ends.
    {
        const QFontMetrics metrics(replayButton->font());
        const int shown = metrics.horizontalAdvance(replay_->text().remove(QLatin1Char('&')));
        const int widest = std::max(
            shown, metrics.horizontalAdvance(tr("Остановить &показ").remove(QLatin1Char('&'))));
        // Widens the hint by the gap between the widest label and the one shown now. The mnemonic
        // marks are removed because they take no width on screen. For example, a hint of 180 with
        // 140 of text and a widest label of 160 gives a minimum of 200.
        replayButton->setMinimumWidth(replayButton->sizeHint().width() - shown + widest);
    }
    replayRow->addWidget(replayButton);
    speed_ = new QComboBox(this);
    for (const int speed : {1, 2, 4, 8}) {
        // Each item carries its multiplier, 1, 2, 4 or 8, as data. That value is what SetSpeed
        // receives.
        speed_->addItem(speed == 1 ? tr("как в игре") : QStringLiteral("×%1").arg(speed), speed);
    }
    speed_->setToolTip(tr("Скорость показа"));
    replayRow->addWidget(speed_);
    replayRow->addStretch();
    layout->addLayout(replayRow);
    auto* stepRow = new QHBoxLayout;
    for (QAction* action : {pauseReplay_, stepReplay_}) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        stepRow->addWidget(button);
    }
    stepRow->addStretch();
    layout->addLayout(stepRow);
    auto* saveRow = new QHBoxLayout;
    auto* saveButton = new QToolButton(this);
    saveButton->setDefaultAction(saveScript_);
    saveRow->addWidget(saveButton);
    saveRow->addStretch();
    layout->addLayout(saveRow);

    connect(prove_, &QAction::triggered, this, &ProofPanel::Prove);
    connect(longer_, &QPushButton::clicked, this, &ProofPanel::ProveLonger);
    // The flag is kept as well as the runner's own, so that ShowProof starts no margin search
    // after a cancel, and ShowState reports the cancel even when the result carries no cancelled
    // mark.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        runner_.Cancel();
    });
    connect(replay_, &QAction::triggered, this, &ProofPanel::ToggleReplay);
    connect(speed_, &QComboBox::currentIndexChanged, this,
            [this] { replayer_.SetSpeed(speed_->currentData().toInt()); });
    connect(&runner_, &ProofRunner::progress, bar_, &QProgressBar::setValue);
    // Both the proof and its margin search finish here. ShowProof tells them apart by the proof's
    // handicap.
    connect(&runner_, &ProofRunner::finished, this, &ProofPanel::ShowProof);
    connect(&replayer_, &ReplayPlayer::frame, this,
            [this](const QImage& board, int tick, int ticks) {
                canvas_.ShowPlay(board);
                status_->setText(
                    replayer_.paused()
                        ? tr("Показ прохождения на паузе: ход %1 из %2. Стрелка вправо — ещё "
                             "ход, пробел — дальше, Esc — остановить.")
                              .arg(tick)
                              .arg(ticks)
                        : tr("Показ прохождения: ход %1 из %2. Пробел — пауза, Esc — "
                             "остановить.")
                              .arg(tick)
                              .arg(ticks));
                ShowReplayedTick(tick);
            });
    // Only a won replay leaves a note. A stopped or lost one clears any note from before.
    connect(&replayer_, &ReplayPlayer::finished, this, [this](PlayOutcome outcome) {
        // The note stays with the proof until the level changes or something else is asked.
        replayNote_ =
            outcome == PlayOutcome::Won ? tr("Показ окончен: уровень пройден.") : QString();
        if (!replayNote_.isEmpty()) {
            status_->setText(replayNote_);
        }
        replay_->setText(tr("Показать &прохождение"));
        stopReplay_->setEnabled(false);
        pauseReplay_->setChecked(false);
        pauseReplay_->setEnabled(false);
        stepReplay_->setEnabled(false);
        // A replay stopped while still playing clears the board at once. A finished one leaves its
        // last frame up for 1.5 s, unless a new replay has started by then.
        QTimer::singleShot(outcome == PlayOutcome::Playing ? 0 : 1500, this, [this] {
            if (!replayer_.playing()) {
                canvas_.ShowPlay(QImage());
                script_->setExtraSelections({});
                ShowState();
            }
        });
    });
    // The proof is kept on an edit. CurrentProof compares grids, so the status then says the level
    // changed, and undoing back to the proven grid brings the proof back.
    connect(&model_, &LevelModel::changed, this, [this] {
        replayer_.Stop();
        replayNote_.clear();
        ShowState();
    });
    // Another level: nothing found about the last one applies to it, and a search still under
    // way for the last one is of no use.
    connect(&model_, &LevelModel::documentReplaced, this, [this] {
        // Drops the running search, then both results and every flag, so nothing from the previous
        // document is shown or continued.
        runner_.Abandon();
        replayer_.Stop();
        proof_.reset();
        marginProof_.reset();
        marginRunning_ = false;
        cancelled_ = false;
        ShowState();
    });
    ShowState();
}

const Proof* ProofPanel::CurrentProof() const {
    // A proof counts only for the exact grid it was made on.
    return proof_ && proof_->level == model_.grid() ? &*proof_ : nullptr;
}

const Proof* ProofPanel::CurrentMargin() const {
    return marginProof_ && marginProof_->level == model_.grid() ? &*marginProof_ : nullptr;
}

bool ProofPanel::IsProven() const {
    const Proof* proof = CurrentProof();
    return proof != nullptr && proof->result.solved;
}

QString ProofPanel::Script() const {
    // An empty script means "not proven", and SaveScript relies on that.
    if (!IsProven()) {
        return {};
    }
    return QString::fromStdString(SolutionScript(levelNumber_, CurrentProof()->result.keys));
}

void ProofPanel::SetLevelNumber(int number) {
    // The script names the level number, so it is rebuilt on a change. While a replay is shown it
    // is left alone, since the highlighted lines refer to the text on screen.
    if (number != levelNumber_) {
        levelNumber_ = number;
        if (!replayer_.playing()) {
            script_->setPlainText(Script());
        }
    }
}

void ProofPanel::Prove() {
    // A limit of 0 seconds. ShowState then labels the bar as budget spent rather than time.
    StartProof(0.0);
}

void ProofPanel::ProveLonger() {
    const Proof* proof = CurrentProof();
    // Only after a search that ran out of time, and only while nothing runs. The limit doubles,
    // for example from 30 s to 60 s.
    if (proof != nullptr && proof->result.outOfTime && !runner_.running()) {
        StartProof(2 * proof->maxSeconds);
    }
}

void ProofPanel::StartProof(double seconds) {
    replayNote_.clear();
    replayer_.Stop();
    // Reset before the early returns, so a search that never starts leaves no margin run marked.
    marginRunning_ = false;
    if (std::optional<QString> problem = model_.WhyNotPlayable()) {
        status_->setText(*problem);
        return;
    }
    cancelled_ = false;
    // When the checks rule out a win, any search still under way is dropped. A finished, unsolved
    // proof is then made by hand and passed through ShowProof, which starts no margin search and
    // emits proofFinished(false).
    if (std::optional<LevelProblem> problem = ProblemRulingOutAWin(model_.grid())) {
        // The checks settle it at once: nothing to search.
        runner_.Abandon();
        Proof proof;
        proof.level = model_.grid();
        proof.result.impossible = true;
        proof.result.ruledOut = problem;
        ShowProof(proof);
        return;
    }
    bar_->setValue(0);
    // The second argument is false for the proof itself. ShowProof passes true to start the margin
    // search.
    runner_.Start(model_.grid(), false, seconds);
    ShowState();
}

void ProofPanel::ShowProof(const Proof& proof) {
    // A handicap result is the margin search, and it never replaces the proof.
    if (proof.handicap) {
        marginRunning_ = false;
        marginProof_ = proof;
        ShowState();
        return;
    }
    proof_ = proof;
    // A proven level is searched once more for its margin, in the background.
    marginRunning_ = proof.result.solved && !cancelled_ && proof.level == model_.grid();
    if (marginRunning_) {
        // As long as the proof had: a level proven only with more time gets it for its margin.
        runner_.Start(proof.level, true, proof.maxSeconds);
    }
    ShowState();
    // Reports success only for the current grid. ProveAndWait ends its wait on this signal
    // whatever its value.
    emit proofFinished(proof.result.solved && proof.level == model_.grid());
}

void ProofPanel::ShowState() {
    const bool running = runner_.running();
    // While only the margin search runs, the proof's script, replay and save stay usable.
    const bool searching = running && !marginRunning_;  // for the proof itself
    const Proof* proof = CurrentProof();
    prove_->setEnabled(!running);
    cancel_->setEnabled(running);
    saveScript_->setEnabled(!searching && IsProven());
    replay_->setEnabled(!searching && IsProven());
    if (!replayer_.playing()) {
        script_->setPlainText(Script());
    }
    // A positive time limit means the bar measures time. Otherwise it measures the search budget.
    if (runner_.options().maxSeconds > 0.0) {
        bar_->setFormat(marginRunning_ ? tr("Запас: %p% времени") : tr("Поиск: %p% времени"));
    } else {
        bar_->setFormat(marginRunning_ ? tr("Запас: %p% бюджета") : tr("Поиск: %p% бюджета"));
    }
    bar_->setVisible(running);
    longer_->setVisible(!searching && proof != nullptr && proof->result.outOfTime);
    longer_->setEnabled(!running);
    margin_->clear();
    if (searching) {
        status_->setText(tr("Идёт поиск выигрыша…"));
    } else if (proof == nullptr) {
        status_->setText(proof_ ? tr("Уровень изменён после проверки: проверьте его "
                                     "снова (F7).")
                                : tr("Проходимость не проверена (F7)."));
    } else if (proof->result.solved) {
        const std::vector<int>& keys = proof->result.keys;
        // Keys equal to 0 are player moves with no key pressed. Presses count only the others,
        // while the game's length counts every move at kPlayerTickMs each.
        const auto presses = std::count_if(keys.begin(), keys.end(), [](int k) { return k != 0; });
        status_->setText(
            tr("Уровень проходим: выигрыш найден. Сценарий: %1 за %2, игра длится %3. Найден "
               "за %4, просмотрено позиций: %5.")
                .arg(CountText(presses, QT_TRANSLATE_NOOP("grb::EditorTexts", "нажатие клавиш"),
                               QT_TRANSLATE_NOOP("grb::EditorTexts", "нажатия клавиш"),
                               QT_TRANSLATE_NOOP("grb::EditorTexts", "нажатий клавиш")),
                     CountText(static_cast<long long>(keys.size()),
                               QT_TRANSLATE_NOOP("grb::EditorTexts", "ход игрока"),
                               QT_TRANSLATE_NOOP("grb::EditorTexts", "хода игрока"),
                               QT_TRANSLATE_NOOP("grb::EditorTexts", "ходов игрока")),
                     SecondsText(static_cast<double>(keys.size()) * kPlayerTickMs / 1000.0),
                     SecondsText(proof->result.seconds), Count(proof->result.statesExplored)));
        margin_->setText(MarginText());
    } else if (proof->result.cancelled || cancelled_) {
        status_->setText(tr("Поиск отменён: проходимость не выяснена."));
    } else if (proof->result.ruledOut) {
        status_->setText(tr("Уровень не пройти: %1 Это показывают проверки уровня, без поиска.")
                             .arg(RuledOutText(*proof->result.ruledOut)));
    } else if (proof->result.impossible) {
        status_->setText(
            tr("Уровень не пройти: это доказано. Поиск перебрал все положения "
               "игры (%1) за %2, и ни одно не ведёт к выигрышу.")
                .arg(Count(proof->result.statesExplored), SecondsText(proof->result.seconds)));
    } else if (proof->result.outOfMemory) {
        status_->setText(
            tr("Не решено: поиску не хватило памяти (%1 МиБ) — просмотрено "
               "позиций: %2 за %3, выигрыш не найден. Уровень может оказаться "
               "проходимым.")
                .arg(runner_.options().maxBytes >> 20)
                .arg(Count(proof->result.statesExplored), SecondsText(proof->result.seconds)));
    } else if (proof->result.outOfTime) {
        status_->setText(
            tr("Не решено: за отведённые %1 выигрыш не найден (просмотрено позиций: %2). "
               "Уровень может оказаться проходимым.")
                .arg(SecondsText(proof->maxSeconds), Count(proof->result.statesExplored)));
    } else if (proof->maxStates > 0 && proof->result.statesExplored >= proof->maxStates) {
        status_->setText(
            tr("Не решено: весь бюджет поиска (%1 позиций) израсходован за %2, "
               "выигрыш не найден. Уровень может оказаться проходимым.")
                .arg(Count(proof->result.statesExplored), SecondsText(proof->result.seconds)));
    } else {
        // Every round played out what it kept, but some positions were left out on the way.
        status_->setText(
            tr("Не решено: поиск закончился за %1, не найдя выигрыша, но и не перебрав всех "
               "положений игры (просмотрено позиций: %2). Уровень может оказаться проходимым.")
                .arg(SecondsText(proof->result.seconds), Count(proof->result.statesExplored)));
    }
    // How the last replay ended, beside the proof it showed.
    if (!replayNote_.isEmpty() && proof != nullptr && proof->result.solved &&
        !replayer_.playing()) {
        // Shown only once the replay is over and the proof it showed is still the current one.
        status_->setText(replayNote_ + QLatin1Char(' ') + status_->text());
    }
}

QString ProofPanel::MarginText() const {
    // The cases run in order: margin search under way, none or cancelled, won despite lost
    // presses, proven impossible, and otherwise no win found within its limits.
    if (marginRunning_) {
        return tr("Запас для игрока проверяется…");
    }
    const Proof* margin = CurrentMargin();
    if (margin == nullptr || margin->result.cancelled) {
        return tr("Запас для игрока не проверен.");
    }
    if (margin->result.solved) {
        return tr(
            "Запас для игрока: проходим с запасом — выигрыш есть, даже если каждое пятое "
            "нажатие пропадает.");
    }
    if (margin->result.impossible) {
        return tr(
            "Запас для игрока: только без ошибок — если каждое пятое нажатие пропадает, "
            "уровень не пройти.");
    }
    return tr(
        "Запас для игрока: только без ошибок, насколько известно — с пропажей каждого "
        "пятого нажатия выигрыш не найден.");
}

void ProofPanel::ToggleReplay() {
    // Stopping leads to the replayer's finished handler, which resets the button text and the
    // pause, step and Esc controls.
    if (replayer_.playing()) {
        replayer_.Stop();
        return;
    }
    if (!IsProven()) {
        return;
    }
    // The current speed is applied before starting, since the combo box may have changed while
    // nothing played.
    replayer_.SetSpeed(speed_->currentData().toInt());
    replay_->setText(tr("Остановить &показ"));
    stopReplay_->setEnabled(true);
    pauseReplay_->setEnabled(true);
    stepReplay_->setEnabled(true);
    replayNote_.clear();
    replayer_.Start(model_.grid(), CurrentProof()->result.keys);
}

void ProofPanel::ShowReplayedTick(int tick) {
    // Highlights from the first to the last line of the tick's range with an extra selection,
    // which leaves the read-only text itself unchanged. The range is reached by moving down last −
    // first lines and then to the end of that block.
    const auto [first, last] = ScriptLinesOfTick(script_->toPlainText(), tick);
    QTextCursor cursor(script_->document()->findBlockByNumber(first));
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, last - first);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection line;
    line.cursor = cursor;
    line.format.setBackground(palette().highlight());
    line.format.setForeground(palette().highlightedText());
    script_->setExtraSelections({line});
    // The lines in view.
    script_->setTextCursor(QTextCursor(script_->document()->findBlockByNumber(last)));
    script_->ensureCursorVisible();
}

// Proves the level while blocking the caller. A modal progress dialog and a local event loop run
// until proofFinished arrives, and the result is whether the current grid is proven. It returns at
// once when the level is already proven or is not playable.
bool ProofPanel::ProveAndWait(QWidget* parent) {
    if (IsProven()) {
        return true;
    }
    if (model_.WhyNotPlayable()) {
        return false;
    }
    QProgressDialog dialog(tr("Поиск выигрыша…"), tr("Отмена"), 0, 100, parent);
    dialog.setWindowTitle(tr("Проверка проходимости"));
    dialog.setWindowModality(Qt::WindowModal);
    // Shown at once, and kept open and unreset when the value reaches 100, so only the end of the
    // proof closes it.
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QEventLoop loop;
    const auto progress =
        connect(&runner_, &ProofRunner::progress, &dialog, &QProgressDialog::setValue);
    // The loop quits on the first proofFinished. A margin search that follows goes on in the
    // background after this returns.
    const auto done = connect(this, &ProofPanel::proofFinished, &loop, &QEventLoop::quit);
    connect(&dialog, &QProgressDialog::canceled, this, [this] {
        cancelled_ = true;
        runner_.Cancel();
    });
    Prove();
    // When the checks settled the level at once, proofFinished was already emitted inside Prove.
    // Entering the loop then would wait forever, so it is skipped.
    if (runner_.running()) {  // not settled at once by the checks
        dialog.show();
        loop.exec();
    }
    // Both connections are undone so later proofs do not drive a dialog or loop that no longer
    // exists. The cancel connection ends with the dialog when it leaves scope.
    disconnect(progress);
    disconnect(done);
    return IsProven();
}

std::optional<QString> ProofPanel::SaveScript(const QString& path) const {
    const QByteArray script = Script().toUtf8();
    if (script.isEmpty()) {
        return tr("Сначала проверьте проходимость уровня.");
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A short write
    // or a failed commit leaves any existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size() || !file.commit()) {
        return tr("Не удалось записать файл «%1»: %2.")
            .arg(QFileInfo(path).fileName(), FileFailureText(file));
    }
    return std::nullopt;
}

}  // namespace grb
