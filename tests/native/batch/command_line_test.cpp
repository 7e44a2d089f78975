// The command line: what each form and option gives, what is refused with
// which line, and the notes for values the module brings into range.
#include <gtest/gtest.h>

#include <sstream>

#include "command_line.h"
#include "output_plan.h"
#include "work_shares.h"

namespace velutine {
namespace {

// Splits on runs of whitespace with stream extraction, so there is no quoting and no argument can
// hold a space; the result carries only the arguments, with no program name in front, which is
// what parseCommandLine receives here.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// One command line that must be accepted, the four settings it must produce and the first note it
// must leave.
struct Accepted {
    const char* args;
    int radius, opacity, style, luminosity;
    const char* note;  // empty: none
};

// With no options the settings are radius 20, opacity 100, style 6 and luminosity 0. --softness
// and --strength set radius and opacity, and --set N=V reaches controls 0-3 by number in the order
// radius, opacity, style, luminosity. Style names are matched across case and separators
// ("Vibrant-Color" gives 7, "over_exposed" gives 8). A bare --luminosity sets 1. Out-of-range
// numbers are accepted but pulled to the nearest end with a note, e.g. softness 5000 becomes 1000.
TEST(CommandLine, SettingsFromNamedOptionsAndControlNumbers) {
    const Accepted cases[] = {
        {"in.png out.png", 20, 100, 6, 0, ""},
        {"--softness 60 --strength 80 in.png out.png", 60, 80, 6, 0, ""},
        {"--set 0=60 --set 1=80 --set 2=3 --set 3=1 in.png out.png", 60, 80, 3, 1, ""},
        {"--style glow --luminosity in.png out.png", 20, 100, 3, 1, ""},
        {"--style Vibrant-Color in.png out.png", 20, 100, 7, 0, ""},
        {"--style over_exposed in.png out.png", 20, 100, 8, 0, ""},
        {"--style 0 in.png out.png", 20, 100, 0, 0, ""},
        // the later of two settings of one control wins, as with psrun
        {"--softness 5 --set 0=7 in.png out.png", 7, 100, 6, 0, ""},
        {"--softness 0 in.png out.png", 1, 100, 6, 0, "Softness 0 is outside 1-1000; using 1"},
        {"--set 0=5000 in.png out.png", 1000, 100, 6, 0, "Softness 5000 is outside 1-1000; using 1000"},
        {"--strength -3 in.png out.png", 20, 0, 6, 0, "Strength -3 is outside 0-100; using 0"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.args);
        Options o;
        std::string error;
        // ASSERT returns from the whole test body, so one refused line skips the cases after it
        // and prints the parser's error.
        ASSERT_TRUE(parseCommandLine(words(c.args), o, error)) << error;
        EXPECT_EQ(o.settings.radius, c.radius);
        EXPECT_EQ(o.settings.opacity, c.opacity);
        EXPECT_EQ(o.settings.style, c.style);
        EXPECT_EQ(o.settings.luminosity, c.luminosity);
        // Only the first note is checked; an empty expected note means the notes list must be
        // empty.
        EXPECT_EQ(o.notes.empty() ? std::string() : o.notes[0], c.note);
    }
}

// Exactly two file names and no -o give one input and one output. With -o FOLDER every file name
// is an input, options may sit between the names, and the leading dot of --format is dropped
// (".tif" is stored as "tif").
TEST(CommandLine, TheTwoForms) {
    Options one;
    std::string error;
    ASSERT_TRUE(parseCommandLine(words("a.jpg b.png"), one, error));
    EXPECT_EQ(one.inputs, std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(one.output, "b.png");

    Options many;
    ASSERT_TRUE(parseCommandLine(words("a.jpg -j 2 b.png -o soft --format .tif c.webp"), many, error));
    EXPECT_EQ(many.inputs, (std::vector<std::string>{"a.jpg", "b.png", "c.webp"}));
    EXPECT_EQ(many.folder, "soft");
    EXPECT_EQ(many.format, "tif");
    EXPECT_EQ(many.jobs, 2);
}

// Each case passes when the error contains the expected fragment, not when it equals it, so
// messages may carry more context. The same bad style is worded differently by route: "--style 9"
// is an unknown name, while "--set 2=9" is a number outside 0-8.
TEST(CommandLine, RefusedWithOneLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"in.png", "an input and an output file are needed"},
        {"a.png b.png c.png", "too many file names"},
        {"-o soft", "no input files given"},
        {"--style Sepia in.png out.png", "unknown style \"Sepia\""},
        {"--style 9 in.png out.png", "unknown style \"9\""},
        {"--set 2=9 in.png out.png", "style 9 is none of 0-8"},
        {"--set 6=0 in.png out.png", "control 6 is none of the settings"},
        {"--set 0 in.png out.png", "--set wants N=V"},
        {"--set 0=99999999999 in.png out.png", "does not fit 32 bits"},
        {"--softness soft in.png out.png", "--softness wants a whole number"},
        {"-j 0 in.png out.png", "-j wants a whole number from 1"},
        {"--quality 101 in.png out.jpg", "--quality wants a whole number from 1 to 100"},
        {"--format png in.jpg out.png", "--format goes with -o FOLDER"},
        {"--frobnicate in.png out.png", "unknown option --frobnicate"},
        {"in.png out.png --threads", "--threads needs a value"},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(args);
        Options o;
        std::string error;
        EXPECT_FALSE(parseCommandLine(words(args), o, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        // Every refusal must fit on one line, with no newline anywhere in the message.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// planOutputs yields one job per input, in input order, and reports a problem on the job rather
// than dropping it. In folder form the output is the folder, the input's stem and the --format
// extension, whatever the input's extension or case, so z/cat.png would reach soft/cat.png a
// second time and is refused.
TEST(OutputPlan, NamesInTheFolderAndClashes) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseCommandLine(words("x/cat.jpg y/dog.PNG y/notes.txt z/cat.png -o soft --format png"), o, error));
    const std::vector<FileJob> jobs = planOutputs(o);
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].output, "soft/cat.png");
    EXPECT_EQ(jobs[0].error, "");
    EXPECT_EQ(jobs[1].output, "soft/dog.png");
    EXPECT_EQ(jobs[2].output, "soft/notes.png");
    // a second input that would land on the first one's output is refused, not written over it
    EXPECT_NE(jobs[3].error.find("already written from x/cat.jpg"), std::string::npos) << jobs[3].error;

    // Without --format an input's own extension is kept when it is one that can be written
    // (a.tiff); otherwise that job carries an error naming the extensions that can be written.
    Options keep;
    ASSERT_TRUE(parseCommandLine(words("a.tiff b.txt -o out"), keep, error));
    const std::vector<FileJob> kept = planOutputs(keep);
    EXPECT_EQ(kept[0].output, "out/a.tiff");
    EXPECT_EQ(kept[0].error, "");
    EXPECT_NE(kept[1].error.find("give it a .png, .jpg, .tif or .webp name"), std::string::npos);

    // In the two-name form an output extension that cannot be written is refused on the job, not
    // by the parser.
    Options single;
    ASSERT_TRUE(parseCommandLine(words("a.png b.bmp"), single, error));
    EXPECT_NE(planOutputs(single)[0].error.find("cannot write b.bmp"), std::string::npos);
}

// shareProcessors(processors, -j, files) splits the processors between files at once and threads
// per file. Traced: 8 processors with -j 3 gives 3 files at a time and 8/3 = 2 threads each; 16
// processors with -j 4 but only 2 files caps files at 2 and gives 8 threads each; a count of 0
// processors is treated as 1.
TEST(WorkShares, NeverMoreBusyThreadsThanProcessors) {
    struct Case {
        int processors, jobs, files;
        WorkShares expected;
    };
    const Case cases[] = {
        {2, 1, 100, {1, 2}},  {2, 2, 100, {2, 1}}, {2, 8, 100, {2, 1}}, {8, 3, 100, {3, 2}},
        {16, 4, 2, {2, 8}},   {1, 4, 10, {1, 1}},  {4, 2, 1, {1, 4}},   {0, 1, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.processors << " processors, -j " << c.jobs << ", " << c.files << " files");
        const WorkShares s = shareProcessors(c.processors, c.jobs, c.files);
        EXPECT_EQ(s.filesAtOnce, c.expected.filesAtOnce);
        EXPECT_EQ(s.threadsPerFile, c.expected.threadsPerFile);
        // The invariant under test: busy threads never exceed the processor count, taking 0
        // processors as 1.
        EXPECT_LE(s.filesAtOnce * s.threadsPerFile, std::max(c.processors, 1));
    }
}

}  // namespace
}  // namespace velutine
