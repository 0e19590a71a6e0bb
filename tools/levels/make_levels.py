#!/usr/bin/env python3
"""Writes the town layouts of levels 2 to 7: a grid of 10 x 10 m walkable areas, the buildings (or
land plots) with their plots, the start, the finish, the starting crowd and the tasks. Then link the
areas and dress each file:

    python3 tools/levels/make_levels.py
    for i in 2 3 4 5 6 7; do
      build/release/tools/tradesfolk-levels neighbors assets/levels/level_$i.json --assets assets
      python3 tools/levels/dress_level.py assets/levels/level_$i.json
    done

A building entry is (id, name, stage template, x, z, unlockAfter, addCrowdCount); a template
written "plot:STAGE:PRICE" makes a land plot that sells that stage for that price.
"""

import copy
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
L = os.path.join(ROOT, 'assets', 'levels') + os.sep
# The finish (button, price, car stand and road) is the same in every town: taken from Millbrook.
src = json.load(open(L + 'level_1.json'))
FINISH = next(c for c in src['children'] if c.get('id') == 'finish')
CAR = src['components'][0]['fields']['car']


def rect(size, anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                 "pivot": [0.5, 0.5], "sizeDelta": list(size), "anchoredPosition": [0, 0]}}


def buy_panel(button_id, label_id):
    """A land plot's buy button: a small world-space panel over the plot, turned like the camera
    so that it faces the player, in the look of the screen's buttons; greyed while it cannot be paid."""
    return {"id": button_id, "name": "Buy", "transform": {"position": [0, 1.6, 0], "rotation": [48, 0, 0],
                                                          "scale": [0.01, 0.01, 0.01]},
            "components": [{"type": "Canvas", "fields": {"renderMode": "WorldSpace"}},
                           rect((360, 120)),
                           {"type": "WorldSpaceCanvasCameraSetter"},
                           {"type": "Image", "fields": {"color": "#FFB020", "cornerRadius": 60, "raycastTarget": True}},
                           {"type": "Button", "fields": {"normalColor": "#FFFFFF", "highlightedColor": "#FFF3C4",
                                                         "pressedColor": "#D9D9D9", "disabledColor": "#9A9A9A99"}}],
            "children": [{"id": label_id, "name": "Price",
                          "components": [rect((0, 0), (0, 0), (1, 1)),
                                         {"type": "Text", "fields": {"fontSize": 64, "alignment": "MiddleCenter",
                                                                     "color": "#FFFFFF", "outlineColor": "#7A4A00C0",
                                                                     "outlineWidth": 3, "wordWrap": False}}]}]}


def level(path, index, name, cols, rows, buildings, crowd, tasks, start_money, reward, min_money=0):
    children = []
    for x in range(cols):
        for z in range(rows):
            children.append({"id": f"a{x}_{z}", "name": f"Area {x},{z}", "transform": {"position": [x * 10, 0, z * 10]},
                             "components": [{"type": "BoundsData", "fields": {}}]})
    children.append({"id": "start", "name": "Start", "transform": {"position": [0, 0, 0]}})
    table = []
    for b in buildings:
        bid, title, template, x, z = b[:5]
        unlock = b[5] if len(b) > 5 else -1
        add = b[6] if len(b) > 6 else 4
        if template.startswith('plot:'):
            _, stage, price = template.split(':')
            children.append({"id": bid, "name": title, "transform": {"position": [x, 0, z]},
                             "components": [{"type": "LandBuyArea", "fields": {
                                 "price": int(price), "buildingTemplate": {"template": f"templates/buildings/{stage}.json"},
                                 "priceText": {"ref": bid + "Label", "component": "Text"},
                                 "button": {"ref": bid + "Button", "component": "Button"}}}],
                             "children": [buy_panel(bid + "Button", bid + "Label")]})
        else:
            children.append({"id": bid, "name": title, "template": f"templates/buildings/{template}.json",
                             "transform": {"position": [x, 0, z]}})
        children.append({"id": bid + "Plot", "name": "Plot", "transform": {"position": [x, 0, z]},
                         "components": [{"type": "BoundsData", "fields": {"_localBounds": {"center": [0, 0, 0], "size": [6, 0, 6]}}}]})
        d = {"building": {"ref": bid}, "bounds": {"ref": bid + "Plot"}, "addCrowdCount": add}
        if unlock != -1: d["unlockAfter"] = unlock
        table.append(d)
    finish = copy.deepcopy(FINISH)
    finish["transform"]["position"] = [(cols - 1) * 5, 0, (rows - 1) * 10]
    children.append(finish)
    fields = {"levelName": name, "startMoney": start_money, "rewardMoney": reward, "minMoneyToWin": min_money,
              "playerStartPoint": {"ref": "start"}, "finishView": {"ref": "finish"},
              "crowdSpawnDescriptions": [{"type": t, "count": n} for t, n in crowd],
              "startBounds": [{"ref": "a0_0"}, {"ref": "a1_0"}], "tasks": tasks, "buildings": table, "car": CAR}
    doc = {"name": f"Level {index}", "id": "level", "components": [{"type": "Level", "fields": fields}], "children": children}
    with open(path, "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def build(text, *targets, any_of=False):
    t = {"taskString": text, "type": "BUILD", "targetBuildings": [{"buildingNumber": n, "buildingLevel": l} for n, l in targets]}
    if any_of: t["detectionType"] = "OR"
    return t


def earn(text, money):
    return {"taskString": text, "type": "EARN_MONEY", "targetMoney": money}


def main():
    # Cooks and medics: a restaurant and a hospital, and a house with its upper floor.
    level(L + 'level_2.json', 2, 'Riverside', 3, 10,
          [('restaurant', 'Restaurant', 'restaurant_1', 10, 20, -1, 4),
           ('hospital', 'Hospital', 'hospital_1', 10, 80, -1, 4),
           ('house', 'House', 'house_1', 20, 50, -1, 4)],
          [('BUILDER', 12), ('COOK', 12), ('MEDIC', 8), ('FARMER', 3)],
          [build('Open the restaurant', (0, 1)), build('Build the hospital', (1, 1)),
           build('Build the house and its upper floor', (2, 2))], 150, 150)
    # A producing farm, a house unlocked by it, an AND task over both.
    level(L + 'level_3.json', 3, 'Stonebridge', 4, 8,
          [('farm', 'Farm', 'farm_1', 10, 20, -1, 4),
           ('house', 'House', 'house_1', 30, 40, 0, 4),
           ('restaurant', 'Restaurant', 'restaurant_1', 10, 60, -1, 4)],
          [('BUILDER', 16), ('FARMER', 6), ('COOK', 8)],
          [build('Build the farm and the house', (0, 1), (1, 2)), build('Open the restaurant', (2, 1))], 150, 200)
    # An upgradable stage bought with money, and money to earn.
    level(L + 'level_4.json', 4, 'Hilltop', 4, 6,
          [('market', 'Market', 'market_1', 10, 20, -1, 4),
           ('restaurant', 'Restaurant', 'restaurant_1', 30, 20, -1, 4),
           ('hospital', 'Hospital', 'hospital_1', 20, 40, 1, 4),
           ('hill', 'Hill plot', 'plot:house_1:100', 30, 50, -1, 4)],
          [('BUILDER', 18), ('COOK', 14), ('FARMER', 6), ('MEDIC', 6)],
          [build('Upgrade the market', (0, 1)), build('Restaurant and hospital', (1, 1), (2, 1)),
           build('Buy the hill and build a house', (3, 2)), earn('Earn 400$', 400)],
          150, 250, 400)
    # An OR task: either the house or the hospital will do.
    level(L + 'level_5.json', 5, 'Two Rivers', 5, 7,
          [('house', 'House', 'house_1', 10, 20, -1, 4),
           ('hospital', 'Hospital', 'hospital_1', 40, 20, -1, 4),
           ('restaurant', 'Restaurant', 'restaurant_1', 20, 45, -1, 6),
           ('market', 'Market', 'market_1', 40, 50, 2, 4)],
          [('BUILDER', 16), ('COOK', 12), ('MEDIC', 6), ('FARMER', 6)],
          [build('Build a house or a hospital', (0, 2), (1, 1), any_of=True), build('Open the restaurant', (2, 1)),
           build('Upgrade the market', (3, 1))], 200, 300)
    # A bigger town: farm, restaurant, hospital unlocked by the farm, market unlocked by the restaurant.
    level(L + 'level_6.json', 6, 'Meadowgate', 6, 7,
          [('farm', 'Farm', 'farm_1', 10, 20, -1, 6),
           ('restaurant', 'Restaurant', 'restaurant_1', 40, 20, -1, 6),
           ('hospital', 'Hospital', 'hospital_1', 10, 50, 0, 6),
           ('market', 'Market', 'market_1', 40, 50, 1, 6),
           ('house', 'House', 'house_1', 25, 35, -1, 6)],
          [('BUILDER', 24), ('COOK', 16), ('FARMER', 10), ('MEDIC', 8)],
          [build('Build farm and hospital', (0, 1), (2, 1)), build('Open the restaurant', (1, 1)),
           build('Upgrade market or house', (3, 1), (4, 2), any_of=True), earn('Earn 600$', 600)], 200, 400, 600)
    # The capital: a crowd of more than five hundred.
    level(L + 'level_7.json', 7, 'Grand Harbor', 7, 8,
          [('farm', 'Farm', 'farm_1', 10, 20, -1, 10),
           ('restaurant', 'Restaurant', 'restaurant_1', 50, 20, -1, 10),
           ('house', 'House', 'house_1', 30, 30, -1, 10),
           ('hospital', 'Hospital', 'hospital_1', 10, 60, 0, 10),
           ('market', 'Market', 'market_1', 50, 60, 1, 10),
           ('house2', 'House', 'house_1', 30, 50, 2, 10)],
          [('BUILDER', 200), ('COOK', 140), ('FARMER', 80), ('MEDIC', 100)],
          [build('Farm and restaurant', (0, 1), (1, 1)), build('Build both houses', (2, 2), (5, 2)),
           build('Build the hospital', (3, 1)), build('Upgrade the market', (4, 1)), earn('Earn 800$', 800)],
          250, 600, 800)


if __name__ == "__main__":
    main()
