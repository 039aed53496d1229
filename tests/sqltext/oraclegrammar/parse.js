'use strict';
// node parse.js NODE_MODULES_DIR < texts.json > problems.json
//
// Parses Oracle statement texts with ANTLR's PL/SQL grammar (package antlr4ts-sql). Reads a
// JSON array of {name, text} and writes a JSON object mapping each name to its problem, ""
// when the text is one statement the grammar accepts as a whole.
//
// A text is what one call sends to the server, so besides parsing without error it must be
// exactly one statement that ends where the text ends: no terminating semicolon after plain SQL
// (ORA-00911 through OCI and ODBC), nothing left over.
//
// The grammar has no SET ROLE at all (it reads "SET ROLE R" as three procedure calls), so SET
// ROLE is checked by setRoleProblem below, with the grammar's own tokens and name rules.

const path = require('path');
const sql = require(path.join(process.argv[2], 'antlr4ts-sql'));

const L = sql.PlSqlLexer;

function listener(errors, source) {
    return {
        syntaxError(recognizer, offending, line, column, message) {
            const near = offending && offending.startIndex >= 0
                ? source.slice(offending.startIndex, offending.stopIndex + 1) : '';
            // The grammar's expected-token lists run to thousands of names.
            const short = message.length > 120 ? message.slice(0, 120) + '...' : message;
            errors.push(`line ${line}:${column}${near ? ` near "${near}"` : ''}: ${short}`);
        },
    };
}

function parserFor(text, errors) {
    const tool = new sql.antlr4tsSQL(sql.SQLDialect.PLSQL);
    const l = listener(errors, text);
    return tool.getParser(tool.getTokens(text, [l]), [l]);
}

// The text's tokens on the default channel (no blanks, no comments), EOF last.
function tokensOf(text, errors) {
    const tool = new sql.antlr4tsSQL(sql.SQLDialect.PLSQL);
    const stream = tool.getTokens(text, [listener(errors, text)]);
    stream.fill();
    return stream.getTokens().filter((t) => t.channel === 0);
}

// Whether `text` is exactly one `rule` of the grammar (e.g. role_name, id_expression).
function isWhole(text, rule) {
    const errors = [];
    const parser = parserFor(text, errors);
    parser[rule]();
    return errors.length === 0 && parser.inputStream.LA(1) === L.EOF;
}

// SET ROLE { role [IDENTIFIED BY password] [, ...] | ALL [EXCEPT role [, ...]] | NONE }
function setRoleProblem(text) {
    const errors = [];
    const tokens = tokensOf(text, errors);
    if (errors.length)
        return errors[0];
    const src = (t) => text.slice(t.startIndex, t.stopIndex + 1);
    let i = 2;  // after SET ROLE
    const at = (type) => tokens[i].type === type;
    const expected = (what) => `SET ROLE: ${what} expected at "${tokens[i].type === L.EOF ? 'end of text' : src(tokens[i])}"`;
    const roleList = (withPassword) => {
        for (;;) {
            if (at(L.EOF) || !isWhole(src(tokens[i]), 'role_name'))
                return expected('a role name');
            ++i;
            if (withPassword && at(L.IDENTIFIED)) {
                ++i;
                if (!at(L.BY))
                    return expected('BY');
                ++i;
                if (at(L.EOF) || !isWhole(src(tokens[i]), 'id_expression'))
                    return expected('a password (a name, in double quotation marks when not plain)');
                ++i;
            }
            if (!at(L.COMMA))
                return '';
            ++i;
        }
    };
    let problem = '';
    if (at(L.NONE)) {
        ++i;
    } else if (at(L.ALL)) {
        ++i;
        if (at(L.EXCEPT)) {
            ++i;
            problem = roleList(false);
        }
    } else {
        problem = roleList(true);
    }
    if (!problem && !at(L.EOF))
        problem = expected('the end of the statement');
    return problem;
}

function statementProblem(text) {
    if (/^\s*SET\s+ROLE\b/i.test(text))
        return setRoleProblem(text);

    const errors = [];

    // One unit_statement that ends at the end of the text. (Through sql_script, whose
    // statements need no separator, the grammar splits "... = A.B.C" into three statements.)
    // The usual two stages: the fast SLL prediction, which never accepts a wrong text, and
    // the full LL prediction with error reports only when SLL gives up.
    const fastErrors = [];  // the lexer's: it goes on after an error
    const fast = parserFor(text, fastErrors);
    fast.interpreter.setPredictionMode(sql.PredictionMode.SLL);
    fast.errorHandler = new sql.BailErrorStrategy();
    try {
        fast.unit_statement();
        if (fast.inputStream.LA(1) === L.EOF && fastErrors.length === 0)
            return '';
    } catch (e) {
        // SLL gave up or the text is wrong: the full parse tells which.
    }
    const parser = parserFor(text, errors);
    parser.unit_statement();
    if (errors.length)
        return errors[0];
    const next = parser.inputStream.LT(1);
    if (next.type !== L.EOF)
        return `text after the statement at "${text.slice(next.startIndex, next.stopIndex + 1)}"`
            + (next.type === L.SEMICOLON ? ' (a terminating semicolon)' : '');
    return '';
}

let input = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => { input += chunk; });
process.stdin.on('end', () => {
    const out = {};
    for (const { name, text } of JSON.parse(input))
        out[name] = statementProblem(text);
    process.stdout.write(JSON.stringify(out));
});
