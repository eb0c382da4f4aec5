// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/messages.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;
class QScrollArea;

namespace prov::ui {

class HtmlLabel;

/// The modal box of the window program's messages, questions and inputs (TFSB_BOX): a mark-up
/// text, one button row for its mode, and a help panel that "Hilfe" opens. Captioned with the
/// application title unless a caption is given.
///
/// Keys: F1 is swallowed. In message mode any key without Shift, Ctrl or Alt closes the box. Otherwise
/// Enter confirms and Escape cancels (Escape confirms an input without "Abbrechen"); on a focused
/// button both act through it ("Nein", "Abbrechen": cancel). Left and Right move between the two
/// answer buttons.
class HtmlMessageBox : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Message, Question, Input };

    explicit HtmlMessageBox(QWidget *parent = nullptr);

    void prepareMessage(const QString &text, const QString &helpText, const QString &caption);
    void prepareQuestion(const QString &text, const QString &helpText, const QString &caption);
    void prepareInput(const QString &value, const QString &text, const QString &helpText, const QStringList &items,
                      bool pickFromList, bool noCancel);

    Mode mode() const { return m_mode; }
    /// What InputHtmlValue returns for the way the box ended: on OK the picked index as text (pick
    /// list) or the trimmed entry; else "-1" (pick list) or an empty text.
    QString inputResult() const;
    /// True when a link in the text was opened, which ends the box with Cancel.
    bool closedByLink() const { return m_closedByLink; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void prepareText(Mode mode, const QString &text, const QString &helpText, const QString &caption);
    bool handleKey(QKeyEvent *event);
    void showHelp(QPushButton *helpButton);
    void openLink(const QString &target);
    void fitHeight();

    Mode m_mode = Mode::Message;
    QString m_helpText;
    bool m_closedByLink = false;
    bool m_pickList = false;

    HtmlLabel *m_text = nullptr;
    QScrollArea *m_textArea = nullptr;
    QWidget *m_inputPanel = nullptr;
    QWidget *m_questionPanel = nullptr;
    QWidget *m_messagePanel = nullptr;
    QWidget *m_helpPanel = nullptr;
    HtmlLabel *m_helpLabel = nullptr;
    QComboBox *m_input = nullptr;
    QPushButton *m_inputHelp = nullptr;
    QPushButton *m_inputCancel = nullptr;
    QPushButton *m_inputOk = nullptr;
    QPushButton *m_questionHelp = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    QPushButton *m_messageHelp = nullptr;
    QPushButton *m_close = nullptr;
};

/// The window program's answer to the core's message interface: every message, question and input
/// is shown in a modal HtmlMessageBox, on the window thread also when a worker asks.
class WindowMessageHandler : public MessageHandler
{
public:
    /// Runs the prepared box and returns its result (tests let a scripted user answer it).
    virtual int run(HtmlMessageBox &box);

    void showHtmlMessage(const QString &text, const QString &helpText, const QString &caption) override;
    bool askHtmlQuestion(const QString &text, const QString &helpText, const QString &caption) override;
    QString inputHtmlValue(const QString &value, const QString &text, const QString &helpText, const QStringList &items,
                           bool pickFromList, bool noCancel) override;
};

} // namespace prov::ui
