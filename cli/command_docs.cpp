#include "cli/command_docs.h"

#include <map>
#include <set>
#include <sstream>

#include "cli/annotate_options.h"
#include "cli/explain_options.h"
#include "cli/find_options.h"
#include "cli/ref_options.h"

namespace cli {

struct Commands {
    FindOptions findOptions;
    AnnotateOptions annotateOptions;
    RefOptions refOptions;
    ExplainOptions explainOptions;
    std::unique_ptr<CommandLine> find = FindCommandLine(findOptions);
    std::unique_ptr<CommandLine> annotate = AnnotateCommandLine(annotateOptions);
    std::unique_ptr<CommandLine> explain = ExplainCommandLine(explainOptions);
    std::unique_ptr<CommandLine> ref = RefCommandLine(refOptions);
};

CommandSet::CommandSet() : commands_(std::make_unique<Commands>()) {
    list_ = {commands_->find.get(), commands_->annotate.get(), commands_->explain.get(), commands_->ref.get()};
}

CommandSet::~CommandSet() = default;

const std::vector<const CommandLine*>& CommandSet::commands() const { return list_; }

namespace {

std::string joined(const std::vector<std::string>& words, const char* between = " ") {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
    return text;
}

// roff: a '-' that is a minus or a hyphen in an option name, a backslash kept, and
// no line starting with a control character.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '-') out += "\\-";
        else if (c == '\\') out += "\\e";
        else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

std::string manOptions(const CommandLine& command) {
    std::string text;
    for (const OptionInfo& info : command.options()) {
        text += ".TP\n";
        if (info.operand) {
            text += "\\fI" + roff(info.names.front()) + "\\fR\n";
        } else {
            std::vector<std::string> names;
            for (const std::string& name : info.names) names.push_back("\\fB" + roff(name) + "\\fR");
            text += joined(names, ", ");
            if (!info.valueName.empty()) text += " \\fI" + roff(info.valueName) + "\\fR";
            text += '\n';
        }
        std::string help = info.help;
        if (info.required) help += " (required)";
        if (info.repeatable) help += " (may be given more than once)";
        text += roff(help) + '\n';
    }
    return text;
}

std::string manSynopsis(const CommandLine& command) {
    // One synopsis line per command; roff fills it to the page's width.
    return ".PP\n" + roff(command.synopsis(1000)) + '\n';
}

std::string manExitStatus(const std::vector<const CommandLine*>& commands) {
    std::map<int, std::string> meanings;
    std::map<int, std::vector<std::string>> only;  // codes that some commands have
    for (const CommandLine* command : commands)
        for (const ExitStatus& status : command->exitStatuses()) {
            meanings.emplace(status.code, status.meaning);
            only[status.code].push_back(command->command());
        }
    std::string text;
    for (const auto& [code, meaning] : meanings) {
        text += ".TP\n.B " + std::to_string(code) + '\n' + roff(meaning);
        if (only[code].size() < commands.size()) text += " (" + joined(only[code], ", ") + ")";
        text += '\n';
    }
    return text;
}

// The command named by a template line "<marker>name@", or "".
std::string commandNamed(const std::string& line, const std::string& marker) {
    if (line.rfind(marker, 0) != 0 || line.size() <= marker.size() + 1 || line.back() != '@') return {};
    return line.substr(marker.size(), line.size() - marker.size() - 1);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::string ManPage(const std::string& templateText, const std::vector<const CommandLine*>& commands,
                    const std::string& version) {
    std::istringstream lines(templateText);
    std::string page;
    for (std::string line; std::getline(lines, line);) {
        if (line == "@SYNOPSIS@") {
            for (const CommandLine* command : commands) page += manSynopsis(*command);
        } else if (line == "@EXIT STATUS@") {
            page += manExitStatus(commands);
        } else if (const std::string name = commandNamed(line, "@OPTIONS "); !name.empty()) {
            for (const CommandLine* command : commands)
                if (command->command() == name) page += manOptions(*command);
        } else if (const std::string name = commandNamed(line, "@SUMMARY "); !name.empty()) {
            for (const CommandLine* command : commands)
                if (command->command() == name) page += roff(command->summary()) + '\n';
        } else {
            page += replaceAll(line, "@VERSION@", version) + '\n';
        }
    }
    return page;
}

std::string BashCompletion(const std::vector<const CommandLine*>& commands) {
    std::vector<std::string> names;
    for (const CommandLine* command : commands) names.push_back(command->command());
    std::ostringstream s;
    s << "# bash completion for morvex-cli, written from its own option list.\n"
         "_morvex_cli()\n"
         "{\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "    # --opt=value: bash splits the word at '=', which then stands alone.\n"
         "    if [[ $cur == = ]]; then cur=; elif [[ $prev == = ]]; then prev=${COMP_WORDS[COMP_CWORD-2]}; fi\n"
         "    COMPREPLY=()\n"
         "    if [[ $COMP_CWORD -eq 1 ]]; then\n"
         "        COMPREPLY=($(compgen -W \""
      << joined(names) << " --help --version\" -- \"$cur\"))\n"
         "        return\n"
         "    fi\n"
         "    case ${COMP_WORDS[1]} in\n";
    for (const CommandLine* command : commands) {
        std::vector<std::string> options, fileOptions, valueOptions;
        std::map<std::string, std::vector<std::string>> choices;
        bool fileOperand = false;
        for (const OptionInfo& info : command->options()) {
            if (info.operand) {
                fileOperand = fileOperand || info.takesFile;
                continue;
            }
            const std::string alternatives = joined(info.names, "|");
            options.insert(options.end(), info.names.begin(), info.names.end());
            if (info.valueName.empty()) continue;
            if (!info.choices.empty()) choices[alternatives] = info.choices;
            else if (info.takesFile) fileOptions.push_back(alternatives);
            else valueOptions.push_back(alternatives);
        }
        s << "    " << command->command() << ")\n"
          << "        case $prev in\n";
        for (const auto& [alternatives, words] : choices)
            s << "        " << alternatives << ") COMPREPLY=($(compgen -W \"" << joined(words)
              << "\" -- \"$cur\")); return ;;\n";
        if (!fileOptions.empty())
            s << "        " << joined(fileOptions, "|") << ") compopt -o filenames 2>/dev/null; "
              << "COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
        if (!valueOptions.empty())
            s << "        " << joined(valueOptions, "|") << ") return ;;  # a value to type: nothing to offer\n";
        s << "        esac\n";
        if (fileOperand)
            s << "        if [[ $cur != -* ]]; then compopt -o filenames 2>/dev/null; "
                 "COMPREPLY=($(compgen -f -- \"$cur\")); return; fi\n";
        s << "        COMPREPLY=($(compgen -W \"" << joined(options) << "\" -- \"$cur\"))\n"
          << "        ;;\n";
    }
    s << "    esac\n"
         "}\n"
         "complete -F _morvex_cli morvex-cli\n";
    return s.str();
}

}  // namespace cli
