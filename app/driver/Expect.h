#pragma once
#include <string>

#include <nlohmann/json.hpp>

/// `expect PATH OP VALUE` against the JSON the last inspection printed.
/// PATH: keys joined by '.', [i] indexes an array ([-1] the last), '#' is an array's (object's,
/// text's) length. OP: == != < <= > >= ~ (contains; on an array, any element contains).
/// Numbers compare with a tolerance of 0.01. VALUE is JSON as written (12, true, null,
/// [640, 1136], "AIRPORT  1", {"type": "int", "value": 1}); anything that is not JSON is text.
struct ExpectOutcome {
    enum Kind { Pass, Fail, BadArguments } kind = Pass;
    std::string message;  ///< why it failed, with the value found
};

bool isExpectOperator(const std::string& op);
ExpectOutcome evaluateExpect(const nlohmann::json& doc, const std::string& path, const std::string& op,
                             const std::string& valueText);
