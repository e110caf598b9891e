-- The installed database: eighteen tables. Column order is binding where a
-- screen inserts a whole row with positional parameters.

CREATE TABLE [用户] (
    [ID] INTEGER PRIMARY KEY,
    [用户名] TEXT,
    [密码] TEXT,
    [幼儿园设置] INTEGER DEFAULT 0,
    [班级设置] INTEGER DEFAULT 0,
    [介绍人信息] INTEGER DEFAULT 0,
    [幼儿档案资料] INTEGER DEFAULT 0,
    [教职工档案资料] INTEGER DEFAULT 0,
    [工资标准设置] INTEGER DEFAULT 0,
    [收费标准设置] INTEGER DEFAULT 0,
    [幼儿收退费] INTEGER DEFAULT 0,
    [幼儿体检] INTEGER DEFAULT 0,
    [支付工资] INTEGER DEFAULT 0,
    [借贷登记] INTEGER DEFAULT 0,
    [支付佣金] INTEGER DEFAULT 0,
    [其他收支] INTEGER DEFAULT 0,
    [日常工作] INTEGER DEFAULT 0,
    [收支日记帐] INTEGER DEFAULT 0,
    [操作权限] INTEGER DEFAULT 0,
    [数据备份] INTEGER DEFAULT 0,
    [数据恢复] INTEGER DEFAULT 0,
    [数据压缩] INTEGER DEFAULT 0,
    [初始化系统] INTEGER DEFAULT 0,
    [导出] INTEGER DEFAULT 0,
    [打印] INTEGER DEFAULT 0
);

CREATE TABLE [列表菜单] (
    [类型] TEXT,
    [名称] TEXT,
    [所属上级分类] TEXT,
    [序号] INTEGER,
    [图标序号] INTEGER
);

CREATE TABLE [班级] (
    [ID] INTEGER PRIMARY KEY,
    [班级名称] TEXT,
    [班主任] TEXT,
    [描述] TEXT
);

CREATE TABLE [部门] (
    [ID] INTEGER PRIMARY KEY,
    [部门名称] TEXT
);

CREATE TABLE [介绍人] (
    [ID] INTEGER PRIMARY KEY,
    [姓名] TEXT,
    [性别] TEXT,
    [联系电话] TEXT,
    [家庭住址] TEXT,
    [备注] TEXT
);

CREATE TABLE [收费标准] (
    [标准名称] TEXT PRIMARY KEY,
    [管理费] REAL,
    [保教费] REAL,
    [保健费] REAL,
    [体检费] REAL,
    [伙食预交费] REAL,
    [生活用品费] REAL,
    [书本费] REAL,
    [伙食费] REAL,
    [接送费] REAL,
    [其他费用] REAL,
    [费用总计] REAL
);

CREATE TABLE [收费项目] (
    [ID] INTEGER PRIMARY KEY,
    [项目名称] TEXT,
    [备注] TEXT
);

CREATE TABLE [工资标准] (
    [标准名称] TEXT PRIMARY KEY,
    [基本工资] REAL,
    [补贴] REAL,
    [奖金] REAL,
    [其他] REAL,
    [工资总计] REAL
);

CREATE TABLE [幼儿档案] (
    [学号] INTEGER PRIMARY KEY,
    [姓名] TEXT,
    [性别] TEXT,
    [民族] TEXT,
    [家庭住址] TEXT,
    [联系电话] TEXT,
    [出生年月] TEXT,
    [入学年月] TEXT,
    [父亲姓名] TEXT,
    [父亲单位] TEXT,
    [父亲电话] TEXT,
    [母亲姓名] TEXT,
    [母亲单位] TEXT,
    [母亲电话] TEXT,
    [班级名称] TEXT,
    [介绍人] TEXT,
    [评语] TEXT,
    [收费标准] TEXT,
    [备注] TEXT,
    [照片] TEXT
);

CREATE TABLE [教职工档案] (
    [工号] INTEGER PRIMARY KEY,
    [姓名] TEXT,
    [性别] TEXT,
    [民族] TEXT,
    [出生日期] TEXT,
    [籍贯] TEXT,
    [政治面貌] TEXT,
    [学历] TEXT,
    [证件号码] TEXT,
    [家庭住址] TEXT,
    [住宅电话] TEXT,
    [手机] TEXT,
    [电子信箱] TEXT,
    [部门] TEXT,
    [职务] TEXT,
    [职称] TEXT,
    [工资标准] TEXT,
    [入园日期] TEXT,
    [证书编号] TEXT,
    [个人简介] TEXT,
    [论文] TEXT,
    [照片] TEXT
);

CREATE TABLE [幼儿收退费] (
    [ID] INTEGER PRIMARY KEY,
    [日期] TEXT,
    [合计金额] REAL,
    [班级名称] TEXT,
    [学号] TEXT,
    [学生姓名] TEXT,
    [管理费] REAL,
    [保教费] REAL,
    [保健费] REAL,
    [体检费] REAL,
    [伙食预交费] REAL,
    [生活用品费] REAL,
    [书本费] REAL,
    [伙食费] REAL,
    [接送费] REAL,
    [其他费用] REAL,
    [退费] REAL,
    [备注] TEXT
);

CREATE TABLE [幼儿体检] (
    [ID] INTEGER PRIMARY KEY,
    [班级名称] TEXT,
    [学号] TEXT,
    [学生姓名] TEXT,
    [出生日期] TEXT,
    [体检时间] TEXT,
    [身高] TEXT,
    [体重] TEXT,
    [左眼视力] TEXT,
    [右眼视力] TEXT,
    [牙齿数] TEXT,
    [龋齿数] TEXT,
    [听力] TEXT,
    [心脏] TEXT,
    [腹部] TEXT,
    [肝功能] TEXT,
    [血色素] TEXT,
    [肺部] TEXT,
    [胸透] TEXT,
    [淋巴结] TEXT,
    [扁桃体] TEXT,
    [健康评价] TEXT,
    [备注] TEXT
);

CREATE TABLE [支付工资] (
    [ID] INTEGER PRIMARY KEY,
    [日期] TEXT,
    [合计金额] REAL,
    [工号] TEXT,
    [教师姓名] TEXT,
    [基本工资] REAL,
    [补贴] REAL,
    [奖金] REAL,
    [其他] REAL,
    [扣除] REAL,
    [备注] TEXT
);

CREATE TABLE [支付佣金] (
    [ID] INTEGER PRIMARY KEY,
    [日期] TEXT,
    [介绍人姓名] TEXT,
    [支付金额] REAL,
    [备注] TEXT
);

CREATE TABLE [收支项目] (
    [ID] INTEGER PRIMARY KEY,
    [项目名称] TEXT,
    [类型] TEXT
);

CREATE TABLE [其他收支] (
    [ID] INTEGER PRIMARY KEY,
    [日期] TEXT,
    [收支项目] TEXT,
    [类型] TEXT,
    [金额] REAL,
    [备注] TEXT
);

CREATE TABLE [借贷登记] (
    [ID] INTEGER PRIMARY KEY,
    [日期] TEXT,
    [借贷类型] TEXT,
    [金额] REAL,
    [相关人员] TEXT,
    [备注] TEXT
);

CREATE TABLE [日常工作] (
    [ID] INTEGER PRIMARY KEY,
    [办理日期] TEXT,
    [工作主题] TEXT,
    [负责人] TEXT,
    [联系电话] TEXT,
    [具体安排] TEXT,
    [是否已办理] INTEGER
);

-- Indexes on the date columns that the period filters compare, so that a list
-- of a few days reads only those days' rows. A database without them (made by
-- an earlier version) gets them the first time the program opens it.
CREATE INDEX [幼儿收退费_日期] ON [幼儿收退费]([日期]);
CREATE INDEX [支付工资_日期] ON [支付工资]([日期]);
CREATE INDEX [支付佣金_日期] ON [支付佣金]([日期]);
CREATE INDEX [其他收支_日期] ON [其他收支]([日期]);
CREATE INDEX [借贷登记_日期] ON [借贷登记]([日期]);
CREATE INDEX [幼儿体检_体检时间] ON [幼儿体检]([体检时间]);
CREATE INDEX [日常工作_办理日期] ON [日常工作]([办理日期]);
