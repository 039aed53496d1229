#pragma once

#include "widgets/notifyevent.h"
#include "logic/numeditlogic.h"

#include <QLineEdit>

#include <functional>

// Single-line edit for one number. While focused the user edits a plain number (digits,
// one decimal separator, optional leading minus) that the key pipeline keeps valid; while
// unfocused the control draws the number itself, formatted. Value always parses the text.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    using TKeyPressEvent = std::function<void(QObject *Sender, QChar &Key)>;
    using TKeyEvent = std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)>;
    // What the edit draws while unfocused: the text, its rectangle and where it starts
    // (widget pixels) and the colour. Handed to the paint observer after every such paint.
    struct PaintRecord {
        QString text;
        QRect clientRect;
        QPoint origin;   // left end of the text, top of the text line
        int textWidth = 0;
        QColor color;
    };
    using PaintObserver = std::function<void(const TNumEdit *, const PaintRecord &)>;

    explicit TNumEdit(QWidget *parent = nullptr);
    ~TNumEdit() override;

    TAlignment Alignment() const { return FAlignment; }
    void setAlignment(TAlignment value);
    using QLineEdit::setAlignment;

    quint8 Decimals() const { return FDecimals; }
    void setDecimals(quint8 value);

    numedit::Number MaxValue() const { return FMaxValue; }
    void setMaxValue(numedit::Number value) { FMaxValue = value; }
    numedit::Number MinValue() const { return FMinValue; }
    void setMinValue(numedit::Number value) { FMinValue = value; }

    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool value);

    numedit::Number Value() const;
    // Writes the text in fixed format; no range check, no OnOutOfRange.
    void setValue(numedit::Number value);

    const TNotifyEvent &OnOutOfRange() const { return FOnOutOfRange; }
    void setOnOutOfRange(TNotifyEvent handler) { FOnOutOfRange = std::move(handler); }

    // Events of the edit that forms bind. Handlers run under the default exception handler.
    void setOnEnter(TNotifyEvent handler) { m_onEnter = std::move(handler); }
    void setOnExit(TNotifyEvent handler) { m_onExit = std::move(handler); }
    void setOnKeyPress(TKeyPressEvent handler) { m_onKeyPress = std::move(handler); }
    void setOnKeyDown(TKeyEvent handler) { m_onKeyDown = std::move(handler); }

    // On leaving: true when the value is in range; otherwise raises OnOutOfRange (or beeps),
    // selects the whole text, takes the focus back and returns false.
    bool ValidateRange();

    // The number as the unfocused edit shows it.
    QString displayText() const;

    static void setPaintObserver(PaintObserver observer);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    numedit::KeyContext keyContext() const;
    numedit::EditState editState() const;
    void applyEditState(const numedit::EditState &state);
    void writeFixedText(numedit::Number value);
    void selectAllIfFocused();
    bool fitsVisibleWidth(const QString &text) const;
    void handleCharacter(QKeyEvent *event, QChar key);
    void paintNumber();
    void fireEvent(const TNotifyEvent &handler);

    TAlignment FAlignment = taRightJustify;
    quint8 FDecimals = 2;
    numedit::Number FMaxValue = 0;
    numedit::Number FMinValue = 0;
    bool FShowSeparator = true;
    TNotifyEvent FOnOutOfRange;

    TNotifyEvent m_onEnter;
    TNotifyEvent m_onExit;
    TKeyPressEvent m_onKeyPress;
    TKeyEvent m_onKeyDown;
    bool m_focusFromMouse = false;
};
