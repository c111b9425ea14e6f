"""Companion files of a synthetic service: metadata, pagination and waiters."""


class Companions:
    def paginate(self, e, tok, nxt, lim, more, items):
        rng = self.rng
        p = {}
        p["input_token"] = [tok] if rng.random() < 0.3 else tok
        p["output_token"] = [nxt] if rng.random() < 0.3 else nxt
        if lim:
            p["limit_key"] = lim
        if more:
            p["more_results"] = more
        if rng.random() < 0.8:
            p["result_key"] = items
        self.paginators[self.cur_key] = p

    def add_waiters(self, e, ent, out_raw):
        rng = self.rng
        if rng.random() < 0.5:
            return
        noun = ent["noun"]
        out = self.shapes[out_raw]
        prefix = ""
        for m, ref in out["members"].items():
            if ref["shape"] == ent["entity"]:
                prefix = m + "."
        state_member = [m for m, r in self.shapes[ent["entity"]]["members"].items()
                        if r["shape"] == ent["state"]]
        values = self.shapes[ent["state"]]["enum"]
        arg = prefix + (state_member[0] if state_member else "State")
        taken = {k[0].upper() + k[1:] for k in self.waiters}
        key = next(noun + w for w in ("Available", "Ready", "Exists", "Settled", "Present")
                   if noun + w not in taken)
        if rng.random() < 0.25:
            key = key[0].lower() + key[1:]
        acceptors = [{"state": "success", "matcher": "path", "argument": arg, "expected": values[0]}]
        if len(values) > 1:
            acceptors.append({"state": "failure", "matcher": rng.choice(["pathAny", "path"]),
                              "argument": arg, "expected": values[-1]})
        r = rng.random()
        # A path names a member the entity has.
        has = {m[0].upper() + m[1:] for m in self.shapes[ent["entity"]]["members"]}
        if r < 0.3:
            acceptors.append({"state": "success", "matcher": "status", "expected": 200})
        elif r < 0.45:
            if "Enabled" in has:
                acceptors.append({"state": "success", "matcher": "pathAll", "argument": prefix + "Enabled",
                                  "expected": True})
        elif r < 0.55:
            if "Tags" in has:
                acceptors.append({"state": "retry", "matcher": "path", "argument": "length(%sTags)" % prefix,
                                  "expected": 0})
        elif r < 0.6:
            if "Ratio" in has:
                acceptors.append({"state": "success", "matcher": "path", "argument": prefix + "Ratio",
                                  "expected": 1.5})
        acceptors.append({"state": "retry", "matcher": "error", "expected": "ResourceNotFoundException"})
        self.waiters[key] = {"delay": rng.choice([1, 2, 5, 15, 30]), "operation": e,
                             "maxAttempts": rng.choice([10, 20, 40, 120]), "acceptors": acceptors}
        if rng.random() < 0.3 and noun + "Deleted" not in taken:
            self.waiters[noun + "Deleted"] = {
                "delay": 5, "operation": e, "maxAttempts": 60,
                "acceptors": [{"state": "success", "matcher": "error", "expected": "ResourceNotFoundException"},
                              {"state": "retry", "matcher": "status", "expected": 404}]}

    def metadata(self, version, names):
        rng = self.rng
        m = {"apiVersion": version, "endpointPrefix": names["endpoint"], "protocol": self.protocol,
             "serviceFullName": names["full"], "signatureVersion": names.get("sigv", "v4"),
             "uid": "%s-%s" % (names["endpoint"], version)}
        if names.get("abbrev"):
            m["serviceAbbreviation"] = names["abbrev"]
        if names.get("signing"):
            m["signingName"] = names["signing"]
        if self.protocol == "json":
            m["jsonVersion"] = rng.choice(["1.0", "1.1"])
            m["targetPrefix"] = "%s_%s" % (self.struct, version.replace("-", ""))
        if self.protocol in ("query", "tarn", "rest-xml"):
            m["xmlNamespace"] = "http://%s.example.qor/doc/%s/" % (names["endpoint"], version)
        return m

    def files(self, version, names):
        api = {"version": "2.0", "metadata": self.metadata(version, names),
               "operations": self.ops, "shapes": self.shapes}
        docs = {"version": "2.0", "service": self.text.service(names["full"]),
                "operations": self.op_docs, "shapes": self.shape_docs}
        out = {"api-2.json": api, "docs-2.json": docs}
        if self.paginators:
            out["paginators-1.json"] = {"pagination": self.paginators}
        if self.waiters:
            out["waiters-2.json"] = {"version": 2, "waiters": self.waiters}
        return out
