// The numeric edit's key pipeline: a run of key presses and selections on the edit's text,
// as the widget feeds them. After every key the selection lies inside the text and the text
// holds only what the filter lets through; the number it reads formats and reads back the
// same.
#include "fuzztarget.h"

#include "logic/numeditlogic.h"

#include <QCoreApplication>

using namespace numedit;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

QChar keyFor(uint8_t b, uint8_t extra)
{
    static const char16_t keys[] = {u'0', u'1', u'5', u'9', u',', u'.', u'-', KeyBackspace,
                                    KeyCopy, KeyPaste, KeyCut, KeyEnter, u'a', u' ', u'+', u'e'};
    if (b < 0xF0)
        return QChar(keys[b % (sizeof keys / sizeof keys[0])]);
    return QChar(char16_t(extra | ((b & 0x0F) << 8)));   // any other character
}

void checkState(const EditState &s, const KeyContext &ctx)
{
    if (s.selStart < 0 || s.selLength < 0 || s.selStart + s.selLength > s.text.size())
        fuzz::fail("selection outside the text", s.text);
    for (QChar c : s.text) {
        if (!(c.unicode() >= u'0' && c.unicode() <= u'9') && c != u'-' && c != ctx.separators.decimal)
            fuzz::fail("a character the filter refuses is in the text", s.text);
    }
}

void checkRoundTrip(const QString &text, const KeyContext &ctx)
{
    const Number value = textToNumber(text, ctx.componentName, ctx.separators.decimal);
    const QString fixed = formatFixed(value, ctx.decimals, ctx.separators);
    const QString again = formatFixed(textToNumber(fixed, ctx.componentName, ctx.separators.decimal),
                                      ctx.decimals, ctx.separators);
    if (fixed != again)
        fuzz::fail("a formatted number reads back as another", text + QLatin1String(" -> ") + fixed
                                                                 + QLatin1String(" -> ") + again);
    const QString grouped = formatNumber(value, ctx.decimals, ctx.separators);
    if (grouped.size() < fixed.size())
        fuzz::fail("grouping shortened the number", fixed + QLatin1String(" / ") + grouped);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    KeyContext ctx;
    ctx.decimals = in.byte() % (MaxDecimals + 1);
    if (in.byte() & 1)
        ctx.separators = Separators{u'.', u','};
    ctx.componentName = QStringLiteral("NumEdit1");

    EditState state;
    state.text = formatFixed(0, ctx.decimals, ctx.separators);
    state.setCaret(0);
    int keys = 0;
    while (!in.atEnd() && keys++ < 256) {
        const uint8_t b = in.byte();
        const uint8_t extra = in.byte();
        if (b == 0xEF) {   // a selection, as a mouse or Shift+arrows make it
            const int length = int(state.text.size());
            state.selStart = length ? extra % (length + 1) : 0;
            state.selLength = (length - state.selStart) ? in.byte() % (length - state.selStart + 1) : 0;
            continue;
        }
        bool refused = false;
        const QChar key = processKey(keyFor(b, extra), state, ctx, refused);
        checkState(state, ctx);
        if (!key.isNull())
            insertKey(key, state);
        checkState(state, ctx);
    }
    checkRoundTrip(state.text, ctx);
    return 0;
}
