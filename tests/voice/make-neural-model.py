#!/usr/bin/python3
"""Writes a small neural voice folder for the tests: a real ONNX graph with the inputs, outputs and
metadata of a Piper VITS model or of a lexicon VITS model, that turns each token id into a tone.

    make-neural-model.py DIR piper|lexicon [--drop-key KEY] [--rate HZ]

Each token becomes FRAMES_PER_TOKEN * length_scale frames (rounded down) of a tone at
200 Hz + 10 Hz * id, 0.3 + 0.2 sin(…): never silent, so any silence in the audio is one the voice
made, and with a peak of 0.5, which tells the gain applied afterwards. The audio's length tells how
many tokens were spoken and at which length scale.
Needs Debian's python3-onnx (run by /usr/bin/python3)."""

import argparse
import os

import onnx
from onnx import TensorProto, helper

FRAMES_PER_TOKEN = 441          # 20 ms at 22050 Hz

# Enough IPA for what espeak-ng says in Korean and English; Piper's token table has the same shape.
PIPER_SYMBOLS = ["_", "^", "$", " ", "!", "'", "(", ")", ",", "-", ".", ":", ";", "?"] + list(
    "abcdefghijklmnopqrstuvwxyz") + list("æçðøħŋœɐɑɒɔɕɖɗɘəɚɛɜɞɟɠɡɣɤɥɦɧɪɫɬɭɮɯɰɱɲɳɴɵɸɹɺɻɽɾʀʁʂʃʈʉʊʋʌʍʎʏʐʑʒʔʕʘʙʛʜʝʟʡʢʰʲˈˌːˑ˞ⁿ̃̚ʷ")

LEXICON_WORDS = {
    "hello": "h e l o",
    "world": "w o r l d",
    "one": "w a n",
    "two": "t u",
    "three": "t r i",
}


def const(name, value, dtype=TensorProto.FLOAT):
    return helper.make_node("Constant", [], [name], value=helper.make_tensor(name + "_v", dtype, [], [value]))


def tone_graph(kind):
    nodes = []
    if kind == "piper":
        inputs = [
            helper.make_tensor_value_info("input", TensorProto.INT64, [1, "n"]),
            helper.make_tensor_value_info("input_lengths", TensorProto.INT64, [1]),
            helper.make_tensor_value_info("scales", TensorProto.FLOAT, [3]),
        ]
        nodes.append(const("one_i", 1, TensorProto.INT64))
        nodes.append(helper.make_node("Gather", ["scales", "one_i"], ["length_scale"], axis=0))
        tokens = "input"
    else:
        inputs = [
            helper.make_tensor_value_info("x", TensorProto.INT64, [1, "n"]),
            helper.make_tensor_value_info("x_length", TensorProto.INT64, [1]),
            helper.make_tensor_value_info("noise_scale", TensorProto.FLOAT, [1]),
            helper.make_tensor_value_info("length_scale", TensorProto.FLOAT, [1]),
            helper.make_tensor_value_info("noise_scale_w", TensorProto.FLOAT, [1]),
        ]
        nodes.append(helper.make_node("ReduceMax", ["length_scale"], ["length_scale_s"], keepdims=0))
        tokens = "x"
    scale = "length_scale" if kind == "piper" else "length_scale_s"
    nodes += [
        const("frames", float(FRAMES_PER_TOKEN)),
        helper.make_node("Mul", ["frames", scale], ["per_f"]),
        helper.make_node("Floor", ["per_f"], ["per_floor"]),
        helper.make_node("Cast", ["per_floor"], ["per"], to=TensorProto.INT64),
        const("one", 1, TensorProto.INT64),
        helper.make_node("Max", ["per", "one"], ["per_token"]),
        helper.make_node("Shape", [tokens], ["shape"]),
        const("last", 1, TensorProto.INT64),
        helper.make_node("Gather", ["shape", "last"], ["count"], axis=0),
        helper.make_node("Mul", ["count", "per_token"], ["total"]),
        const("zero", 0, TensorProto.INT64),
        helper.make_node("Range", ["zero", "total", "one"], ["t"]),
        helper.make_node("Div", ["t", "per_token"], ["index"]),
        const("zero_axis", 0, TensorProto.INT64),
        helper.make_node("Gather", [tokens, "zero_axis"], ["row"], axis=0),
        helper.make_node("Gather", ["row", "index"], ["ids"], axis=0),
        helper.make_node("Cast", ["ids"], ["ids_f"], to=TensorProto.FLOAT),
        const("step", 10.0),
        helper.make_node("Mul", ["ids_f", "step"], ["rise"]),
        const("base", 200.0),
        helper.make_node("Add", ["rise", "base"], ["hz"]),
        helper.make_node("Cast", ["t"], ["t_f"], to=TensorProto.FLOAT),
        const("omega", 2 * 3.141592653589793 / 22050.0),
        helper.make_node("Mul", ["t_f", "omega"], ["phase0"]),
        helper.make_node("Mul", ["phase0", "hz"], ["phase"]),
        helper.make_node("Sin", ["phase"], ["wave"]),
        const("amplitude", 0.2),
        helper.make_node("Mul", ["wave", "amplitude"], ["swing"]),
        const("offset", 0.3),
        helper.make_node("Add", ["swing", "offset"], ["scaled"]),
        helper.make_node("Unsqueeze", ["scaled", "zero_axis"], ["u0"]),
        helper.make_node("Unsqueeze", ["u0", "zero_axis"], ["output"]),
    ]
    outputs = [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 1, "t"])]
    graph = helper.make_graph(nodes, "tones", inputs, outputs)
    return helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)], ir_version=7)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("kind", choices=["piper", "lexicon"])
    parser.add_argument("--drop-key", action="append", default=[])
    parser.add_argument("--rate", type=int, default=22050)
    args = parser.parse_args()

    os.makedirs(args.folder, exist_ok=True)
    model = tone_graph(args.kind)
    metadata = {
        "sample_rate": str(args.rate),
        "n_speakers": "1",
        "add_blank": "0",
        "model_type": "vits",
    }
    if args.kind == "piper":
        metadata.update({"language": "Korean", "voice": "ko", "comment": "piper", "punctuation": "; : , . ! ? ¡ ¿ — … \" « » “ ”"})
        symbols = PIPER_SYMBOLS
    else:
        metadata.update({"language": "English", "comment": "tones for tests", "punctuation": ""})
        symbols = [" "] + sorted({p for word in LEXICON_WORDS.values() for p in word.split()})
    for key in args.drop_key:
        metadata.pop(key, None)
    helper.set_model_props(model, metadata)
    onnx.checker.check_model(model)
    name = "ko_KR-tones-medium.onnx" if args.kind == "piper" else "model.onnx"
    onnx.save(model, os.path.join(args.folder, name))

    with open(os.path.join(args.folder, "tokens.txt"), "w", encoding="utf-8") as f:
        for i, s in enumerate(symbols):
            f.write(f"{s} {i}\n")
    if args.kind == "lexicon":
        with open(os.path.join(args.folder, "lexicon.txt"), "w", encoding="utf-8") as f:
            for word, phones in LEXICON_WORDS.items():
                f.write(f"{word} {phones}\n")


if __name__ == "__main__":
    main()
