"""Older, smaller API versions of a synthetic service."""
import copy


def reachable(shapes, roots):
    seen, todo = set(), list(roots)
    while todo:
        n = todo.pop()
        if n in seen or n not in shapes:
            continue
        seen.add(n)
        s = shapes[n]
        todo += [r["shape"] for r in s.get("members", {}).values()]
        todo += [s[k]["shape"] for k in ("member", "key", "value") if k in s]
    return seen


def older_version(rng, files, version):
    """The model of an earlier version: a subset of the operations and what they use."""
    api = files["api-2.json"]
    keys = sorted(api["operations"])
    keep = set(rng.sample(keys, max(1, int(len(keys) * rng.uniform(0.3, 0.8)))))
    ops = {k: copy.deepcopy(v) for k, v in api["operations"].items() if k in keep}
    roots = [op[io]["shape"] for op in ops.values() for io in ("input", "output") if io in op]
    used = reachable(api["shapes"], roots)
    shapes = {k: copy.deepcopy(v) for k, v in api["shapes"].items() if k in used}
    meta = dict(api["metadata"], apiVersion=version, uid="%s-%s" % (api["metadata"]["endpointPrefix"], version))
    if "targetPrefix" in meta:
        meta["targetPrefix"] = meta["targetPrefix"].rsplit("_", 1)[0] + "_" + version.replace("-", "")
    out = {"api-2.json": {"version": "2.0", "metadata": meta, "operations": ops, "shapes": shapes}}
    docs = files.get("docs-2.json")
    if docs:
        out["docs-2.json"] = {
            "version": "2.0", "service": docs["service"],
            "operations": {k: v for k, v in docs["operations"].items() if k in keep},
            "shapes": {k: {"base": v["base"],
                           "refs": {r: t for r, t in v["refs"].items() if r.split("$")[0] in used}}
                       for k, v in docs["shapes"].items() if k in used}}
    pag = {k: v for k, v in files.get("paginators-1.json", {}).get("pagination", {}).items() if k in keep}
    if pag:
        out["paginators-1.json"] = {"pagination": pag}
    ws = {k: v for k, v in files.get("waiters-2.json", {}).get("waiters", {}).items() if v["operation"] in keep}
    if ws:
        out["waiters-2.json"] = {"version": 2, "waiters": ws}
    return out
