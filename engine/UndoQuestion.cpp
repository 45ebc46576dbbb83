/*
 * Words an undo's question from the caller's templates and the plan's totals: the run itself
 * first, then, where they apply, the files left alone with the reasons, and those already back.
 */
#include "engine/UndoQuestion.h"

#include <utility>

#include "base/Text.h"

std::wstring FormatUndoQuestion(const UndoQuestionTexts& texts, const Journal& run, const UndoPlan& undo, std::wstring_view when) {
    const auto count = [&](std::size_t n) { return texts.count ? texts.count(n) : std::to_wstring(n); };
    // Every file the run did is now either to go back, left alone, or back already.
    const std::size_t files = undo.plan.pairs.size() + undo.leftAlone.size() + undo.alreadyBack;
    // With 3 pairs, 2 files left alone and 1 already back this is 6, though the undo would act on
    // only 3.
    const std::wstring filesText = count(files);
    std::wstring text = run.copyFiles
                            ? FilledCountText(files, texts.copiedOne, texts.copied, {when, filesText, run.sourceDirectory, run.targetDirectory})
                            : FilledCountText(files, texts.movedOne, texts.moved, {when, filesText, run.sourceDirectory, run.targetDirectory});
    if (!undo.leftAlone.empty()) {
        text += L"\n\n" + FilledText(texts.leaves, {count(undo.leftAlone.size())});
        const UndoPlan::Reasons& why = undo.leftAloneWhy;
        // The first pair spells out the element type for the braced ones after it. A reason
        // counting 0 gets no line.
        for (const auto& [n, line] : {std::pair{why.gone, texts.gone}, {why.changed, texts.changed}, {why.nameTaken, texts.nameTaken}})
            if (n > 0) text += L"\n" + FilledText(line, {count(n)});
    }
    if (undo.alreadyBack > 0) text += L"\n\n" + FilledText(texts.alreadyBack, {count(undo.alreadyBack)});
    return text;
}
