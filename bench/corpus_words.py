"""Invented words and filler text for the synthetic model corpus."""

ONSETS = ["b", "br", "d", "dr", "f", "fl", "g", "gl", "gr", "k", "kr", "l", "m", "n", "p",
          "pr", "r", "s", "sk", "st", "t", "tr", "v", "z", "sh", "th", "h", "j", "w"]
VOWELS = ["a", "e", "i", "o", "u", "a", "e", "o", "ai", "ou", "ei"]
CODAS = ["", "", "", "n", "r", "l", "k", "s", "m", "th", "nd", "st"]

REST = ("rest-json", "rest-xml")

# Package names that would clash with what generated files import or declare.
BLOCKED_PACKAGES = {
    "cargomir", "bytes", "fmt", "time", "io", "qor", "qorutil", "session", "request", "client",
    "metadata", "corehandlers", "waiter", "signer", "v2", "v4", "jsonrpc", "restjson",
    "restxml", "query", "tarnquery", "protocol", "service", "private", "main", "test",
    "widgets", "gadgetqueue", "fleetyard", "noticeboard", "kesto", "nimbrel", "tabulon",
    "tabulonstreams", "spw", "ledgixservice",
}

GO_KEYWORDS = {
    "break", "case", "chan", "const", "continue", "default", "defer", "else", "fallthrough",
    "for", "func", "go", "goto", "if", "import", "interface", "map", "package", "range",
    "return", "select", "struct", "switch", "type", "var",
}

VERBS_FOR_ENTITY = ["Create", "Describe", "List", "Update", "Delete", "Get", "Start", "Stop",
                    "Modify", "Reset", "Tag", "Untag", "Attach", "Detach", "Register",
                    "Deregister", "Enable", "Disable", "Restore", "Copy", "Import", "Export",
                    "Validate", "Cancel", "Put", "Batch"]

# Member name pieces: (name, kind) where kind picks a scalar shape.
SCALAR_MEMBERS = [
    ("Description", "string"), ("Comment", "string"), ("Owner", "string"), ("Region", "string"),
    ("Version", "string"), ("Label", "string"), ("Arn", "string"), ("Endpoint", "string"),
    ("Priority", "integer"), ("Count", "integer"), ("Size", "long"), ("Capacity", "long"),
    ("Ratio", "double"), ("Weight", "float"), ("Enabled", "boolean"), ("Deleted", "boolean"),
    ("Encrypted", "boolean"), ("CreatedAt", "timestamp"), ("UpdatedAt", "timestamp"),
    ("ExpiresAfter", "timestamp"), ("Checksum", "blob"), ("Fingerprint", "blob"),
    ("Grade", "character"), ("RetryLimit", "integer"), ("TimeoutSeconds", "integer"),
    ("SequenceNumber", "long"), ("Score", "double"), ("Zone", "string"), ("Alias", "string"),
    ("Notes", "string"), ("Quota", "long"), ("Port", "integer"), ("Address", "string"),
    ("Threshold", "double"), ("Verified", "boolean"), ("StartedAt", "timestamp"),
]

ENUM_POOLS = [
    ["ACTIVE", "INACTIVE", "PENDING", "DELETING", "FAILED"],
    ["IN_PROGRESS", "COMPLETED", "FAILED", "CANCELLED"],
    ["in-progress", "done", "error"],
    ["creating", "available", "modifying", "deleting", "deleted"],
    ["application/json", "application/xml", "text/plain", "text/html; charset=utf-8"],
    ["NotStarted", "Running", "Succeeded", "TimedOut"],
    ["t1.micro", "m2.xlarge", "c4.8xlarge", "x1e.32xlarge"],
    ["v1", "v2.1-beta", "v3.0.0-rc.1"],
    ["say \"hello\"", "it's", "a+b", "50% off"],
    ["arn:qor:thing", "qor:region:zone", "x86_64", "arm64"],
    ["Hello World!", "UPPER_CASE_NAME", "camelCaseValue", "__x__"],
    ["HTTP", "HTTPS", "TCP", "UDP", "TLS_1_2"],
    ["1024", "2xlarge", "4k-native"],
    ["rg-north-1", "rg-south-2", "rg-east-3", "GLOBAL"],
    ["ALL", "NONE", "SOME"],
    ["Standard", "Premium", "Basic", "Enterprise"],
    ["éclair", "naïve-mode", "Ünits"],
]
# Values that keep no letter or digit once the identifier characters are kept.
PUNCT_ENUM_VALUES = ["*", "-", "%", "...", "+"]

FILLER = ("the a an of to for with in on by from each every this that which when if or and "
          "request response value values resource resources account region operation call "
          "returns describes creates deletes lists updates defines indicates identifier "
          "name names number time seconds default maximum minimum only must can may is are "
          "be not set sets list map field fields state status after before until once all "
          "none more than one two three new existing current given following service "
          "client server data record records item items page pages token tokens limit "
          "configuration settings option options filter filters result results error errors "
          "version versions owner owners access permission permissions policy").split()

URLS = ["https://docs.example.qor/guide/overview.html", "https://docs.example.qor/api/limits",
        "https://console.example.qor/", "http://status.example.qor/#details",
        "https://docs.example.qor/guide/very/long/path/that/goes/on/and/on/for/longer/than/"
        "a/comment/line/can/hold/index.html"]
