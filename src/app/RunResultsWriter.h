#pragma once
#include <cstdio>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// Appends one CSV line per finished run (--results FILE): what the run scored and where the
// profile stood when it ended. The balance simulator reads these lines from its children.
class RunResultsWriter : public engine::Component {
public:
    // The column names, in the order of every line.
    static const char* Header();

    RunResultsWriter() = default;
    ~RunResultsWriter() override;
    RunResultsWriter(const RunResultsWriter&) = delete;
    RunResultsWriter& operator=(const RunResultsWriter&) = delete;

    // Opens the file for appending; false if it cannot be written.
    bool Open(const std::string& path);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnRunOver();
    std::FILE* out_ = nullptr;
    int runs_ = 0;
    engine::Event<>::Id listener_ = 0;
};
